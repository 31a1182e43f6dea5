#pragma once

// Small cairo helpers every view of the editor draws with: colours as 8-bit triples and
// text placed by its ink.
#include <cairo/cairo.h>

namespace tarnelgui::paint {

inline void rgb(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

inline void font(cairo_t* cr, double size, bool bold = false) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Text whose ink starts at x (align 0), is centred on x (0.5) or ends at x (1).
inline void text(cairo_t* cr, const char* s, double x, double y, double align = 0) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x - align * e.width - e.x_bearing, y);
    cairo_show_text(cr, s);
}

// A line of text in the given size, placed as text() places it.
inline void label(cairo_t* cr, const char* s, double x, double y, double size, double align, bool bold = false) {
    font(cr, size, bold);
    text(cr, s, x, y, align);
}

}  // namespace tarnelgui::paint
