#pragma once

// Pointer events as a test sends them to an editor, at positions given in panel units
// (2000 across): by default on a panel 1400 pixels wide at the window's corner, or on a
// panel placed as a resized window shows it.
#include <X11/Xlib.h>

#include <cmath>

namespace pointer {

inline constexpr double PIXELS_PER_UNIT = 0.7;

// Where the panel is in the window.
struct Place {
    double pixelsPerUnit = PIXELS_PER_UNIT;
    int originX = 0, originY = 0;
    int x(double px) const { return originX + int(std::lround(px * pixelsPerUnit)); }
    int y(double py) const { return originY + int(std::lround(py * pixelsPerUnit)); }
};

inline XEvent button(int type, double px, double py, unsigned button, Time time, const Place& at = {},
                     unsigned state = 0) {
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.state = state;
    ev.xbutton.x = at.x(px);
    ev.xbutton.y = at.y(py);
    ev.xbutton.button = button;
    ev.xbutton.time = time;
    ev.xbutton.same_screen = True;
    return ev;
}

inline XEvent motion(double px, double py, const Place& at = {}, unsigned state = 0) {
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.state = state;
    ev.xmotion.x = at.x(px);
    ev.xmotion.y = at.y(py);
    ev.xmotion.same_screen = True;
    return ev;
}

}  // namespace pointer
