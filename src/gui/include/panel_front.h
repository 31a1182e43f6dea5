#pragma once

// The panel's brushed light-grey front plate: the artwork draws it whole, and an editor
// that writes its own text over the artwork paints the same front under that text first.
#include <cairo/cairo.h>

namespace tarnelgui {

// The front inside its 6-unit rim, in panel units (2000 x 240), within the rectangle
// (x, y, w, h) only.
inline void paintFrontPlate(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double W = 2000, H = 240;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_pattern_t* front = cairo_pattern_create_linear(0, 6, 0, H - 6);
    cairo_pattern_add_color_stop_rgb(front, 0, 0.86, 0.865, 0.855);
    cairo_pattern_add_color_stop_rgb(front, 1, 0.76, 0.765, 0.755);
    cairo_rectangle(cr, 6, 6, W - 12, H - 12);
    cairo_set_source(cr, front);
    cairo_fill(cr);
    cairo_pattern_destroy(front);
    for (int row = 8; row < H - 8; row += 3) {  // fine horizontal brushing
        cairo_set_source_rgba(cr, 1, 1, 1, (row / 3) % 2 ? 0.05 : 0.0);
        cairo_rectangle(cr, 8, row, W - 16, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace tarnelgui
