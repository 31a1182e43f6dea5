#pragma once

// What every plug-in format does with the editor the same way: its window inside the
// host's, its size limits, and the figures it follows from the engine.
#include <cstdint>
#include <string>

#include "engine_feed.h"
#include "gui.h"

namespace tarnelgui {

inline constexpr double MIN_W = 700, MAX_W = 2600;

// The events the editor's window always takes (key presses only while wanted).
inline constexpr long WINDOW_EVENTS =
    ButtonPressMask | ButtonReleaseMask | LeaveWindowMask | PointerMotionMask | ExposureMask | StructureNotifyMask;

// The nearest width within the limits, and the height that keeps the panel's proportions.
void adjustSize(uint32_t& width, uint32_t& height);
// The editor's opening size for a screen scale (1: 1400 wide), within the limits.
void defaultSize(double scale, uint32_t& width, uint32_t& height);
// The scale the X server's user asks for: its resource Xft.dpi over 96, or 1.
double screenScale(Display* d);
// The opening size of an editor that scales to the screen: the host's scale (0: the
// screen's), no larger than the screen's work area leaves for a host's window around it.
void openingSize(Display* d, double hostScale, uint32_t& width, uint32_t& height);

// Whether a host's window of this size was sized for the editor: at least its least width,
// in the panel's proportions. A toolkit's placeholder (Qt's 700 x 480, a few pixels) is
// not, and the editor opens at its own size instead.
bool sizedForEditor(int width, int height);

// Creates the editor's child window in `parent` (the root window when 0) and its surface.
void openWindow(Gui& g, Display* d, Window parent, int32_t width, int32_t height);
// New size for the window and its surface, then a frame.
void resizeWindow(Gui& g, int32_t width, int32_t height);
// Destroys the window and its surfaces (the Gui object stays).
void dropWindow(Gui& g);

}  // namespace tarnelgui
