#include "gui_host.h"

#include <cairo/cairo-xlib.h>

#include <algorithm>
#include <cmath>

#include "c_number.h"
#include "layout.h"

namespace tarnelgui {

void adjustSize(uint32_t& width, uint32_t& height) {
    const double w = width > 2599 ? MAX_W : width <= 700 ? MIN_W : double(width);
    width = uint32_t(w);
    height = uint32_t(std::lround(w * HEIGHT_PER_2000 / 2000));
}

void openWindow(Gui& g, Display* d, Window parent, int32_t width, int32_t height) {
    g.width = width;
    g.height = height;
    g.display = d;
    g.parent = parent;
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;  // no clearing by the server: no flash between frames
    attrs.event_mask =
        ButtonPressMask | ButtonReleaseMask | LeaveWindowMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
    g.window = XCreateWindow(d, parent ? parent : RootWindow(d, DefaultScreen(d)), 0, 0,
                             unsigned(std::max(1, g.width)), unsigned(std::max(1, g.height)), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attrs);
    g.surface = cairo_xlib_surface_create(d, g.window, DefaultVisual(d, DefaultScreen(d)), g.width, g.height);
    g.loadPanel();
}

void resizeWindow(Gui& g, int32_t width, int32_t height) {
    g.width = width;
    g.height = height;
    if (g.window && g.surface) {
        XResizeWindow(g.display, g.window, unsigned(std::max(1, width)), unsigned(std::max(1, height)));
        cairo_xlib_surface_set_size(g.surface, std::max(1, width), std::max(1, height));
        g.present();
    }
}

void dropWindow(Gui& g) {
    if (g.surface) cairo_surface_destroy(g.surface);
    g.surface = nullptr;
    if (g.panelCache) cairo_surface_destroy(g.panelCache);
    g.panelCache = nullptr;
    g.cacheScale = 0;
    if (g.window) XDestroyWindow(g.display, g.window);
    g.window = 0;
}

void EngineFeed::follow(Gui& g, double load, double rate, bool idle, double plateDecay, bool damperMoving) {
    char buf[160];
    tarnel::printC(buf, sizeof buf, "CPU %.1f %% of one core \u00b7 %.0f Hz%s", load * 100, rate,
                   idle ? " \u00b7 idle (silent input)" : "");
    const std::string now = buf;
    const size_t dot = now.find(" \u00b7 ");
    const std::string nowKey = dot == std::string::npos ? "" : now.substr(dot);
    // The load is refreshed every 15th tick; a change of rate or idle state shows at once.
    if (++tick > 14 || nowKey != key || text.empty()) {
        tick = 0;
        key = nowKey;
        text = now;
    }
    g.plateDecay = plateDecay;
    g.damperMoving = damperMoving;
    if (std::fabs(g.plateDecay - g.needleDecay) < 0.002)
        g.needleDecay = g.plateDecay;
    else
        g.needleDecay += (g.plateDecay - g.needleDecay) * 0.2;
}

}  // namespace tarnelgui
