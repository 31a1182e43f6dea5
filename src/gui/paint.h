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

inline constexpr int AMBER[3] = {208, 154, 16};

// A button: filled in `fill` (lit) or dark, an amber frame (heavier under the pointer),
// its name centred, dark on a lit button, grey on one that does nothing now.
inline void button(cairo_t* cr, double x0, double y0, double x1, double y1, const int* fill, bool hovered,
                   const char* name, double size, bool enabled = true) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    if (fill)
        rgb(cr, fill[0], fill[1], fill[2]);
    else
        rgb(cr, 40, 42, 46);
    cairo_fill_preserve(cr);
    rgb(cr, AMBER[0], AMBER[1], AMBER[2]);
    cairo_set_line_width(cr, hovered && enabled ? 3 : 1.5);
    cairo_stroke(cr);
    if (fill)
        rgb(cr, 20, 20, 20);
    else if (enabled)
        rgb(cr, 225, 225, 220);
    else
        rgb(cr, 110, 112, 118);
    label(cr, name, (x0 + x1) / 2, y1 - (y1 - y0 - size * 0.72) / 2, size, 0.5, true);
}

}  // namespace tarnelgui::paint
