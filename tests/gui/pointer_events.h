#pragma once

// Pointer events as a test sends them to an editor 1400 pixels wide, at positions given
// in panel units (2000 across).
#include <X11/Xlib.h>

#include <cmath>

namespace pointer {

inline constexpr double PIXELS_PER_UNIT = 0.7;

inline XEvent button(int type, double px, double py, unsigned button, Time time) {
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.x = int(std::lround(px * PIXELS_PER_UNIT));
    ev.xbutton.y = int(std::lround(py * PIXELS_PER_UNIT));
    ev.xbutton.button = button;
    ev.xbutton.time = time;
    ev.xbutton.same_screen = True;
    return ev;
}

inline XEvent motion(double px, double py) {
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.x = int(std::lround(px * PIXELS_PER_UNIT));
    ev.xmotion.y = int(std::lround(py * PIXELS_PER_UNIT));
    ev.xmotion.same_screen = True;
    return ev;
}

}  // namespace pointer
