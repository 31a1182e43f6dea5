#pragma once

// What a window of any size should show: Studio's editor fits the panel as large as it
// can with its proportions kept, centred on the background colour; Tarnel 9's draws it
// for the window's width from the top left. Checked on the window's pixels.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pointer_events.h"

namespace panelfit {

inline constexpr double ASPECT = 856.6666666666666 / 2000;  // panel height per width
inline constexpr unsigned long BACKGROUND = 0x0a0a0a, GRAPH = 0x191b1f;

struct Fit {
    int width, height, originX, originY;
    pointer::Place place() const { return {width / 2000.0, originX, originY}; }
};

inline Fit expected(int w, int h) {
    const int width = std::max(1, int(std::min(double(w), std::floor(h / ASPECT + 1e-9))));
    const int height = std::min(h, std::max(1, int(std::lround(width * ASPECT))));
    return {width, height, (w - width) / 2, (h - height) / 2};
}

inline Fit topLeft(int w) { return {w, int(std::lround(w * ASPECT)), 0, 0}; }

// Empty when the window shows the panel at `f`: the graph band's colour just inside its
// lower corners, the background just outside its edges where there is a margin.
// Otherwise what is wrong.
inline std::string check(Display* d, Window window, int w, int h, const Fit& f) {
    XImage* img = XGetImage(d, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return "no image";
    std::string wrong;
    auto expect = [&](int x, int y, unsigned long colour, const char* what) {
        const unsigned long got = XGetPixel(img, x, y) & 0xffffff;
        if (got != colour) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s at (%d, %d): %06lx; ", what, x, y, got);
            wrong += buf;
        }
    };
    const int bottom = f.originY + f.height - 3;
    expect(f.originX + 3, bottom, GRAPH, "graph, lower left");
    expect(f.originX + f.width - 4, bottom, GRAPH, "graph, lower right");
    if (f.originX >= 3) {
        expect(f.originX - 2, f.originY + f.height / 2, BACKGROUND, "left margin");
        expect(f.originX + f.width + 1, f.originY + f.height / 2, BACKGROUND, "right margin");
    }
    if (f.originY >= 3) expect(f.originX + f.width / 2, f.originY - 2, BACKGROUND, "top margin");
    if (h - f.originY - f.height >= 3)
        expect(f.originX + f.width / 2, f.originY + f.height + 1, BACKGROUND, "bottom margin");
    XDestroyImage(img);
    return wrong;
}

inline std::string check(Display* d, Window window, int w, int h) { return check(d, window, w, h, expected(w, h)); }

}  // namespace panelfit
