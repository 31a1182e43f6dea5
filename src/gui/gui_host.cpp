#include "gui_host.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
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

void defaultSize(double scale, uint32_t& width, uint32_t& height) {
    if (!(scale > 0 && scale < 100)) scale = 1;
    width = uint32_t(std::lround(1400 * scale));
    adjustSize(width, height);
}

double screenScale(Display* d) {
    const char* resources = d ? XResourceManagerString(d) : nullptr;
    if (!resources) return 1;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double scale = 1;
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const double dpi = tarnel::parseC(value.addr);
        if (dpi >= 48 && dpi <= 960) scale = dpi / 96;
    }
    if (db) XrmDestroyDatabase(db);
    return scale;
}

namespace {

// Room a host's window takes around its editor: the window manager's frame, and the
// host's own bar over the editor.
constexpr uint32_t HOST_FRAME_W = 40, HOST_FRAME_H = 80;

// The part of the screen windows may take: the window manager's work area, else the
// whole screen.
void workArea(Display* d, uint32_t& width, uint32_t& height) {
    const int screen = DefaultScreen(d);
    width = uint32_t(DisplayWidth(d, screen));
    height = uint32_t(DisplayHeight(d, screen));
    const Atom area = XInternAtom(d, "_NET_WORKAREA", True);
    if (area == None) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, RootWindow(d, screen), area, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        if (v[2] > 0 && v[3] > 0) {
            width = uint32_t(v[2]);
            height = uint32_t(v[3]);
        }
    }
    if (data) XFree(data);
}

}  // namespace

void openingSize(Display* d, double hostScale, uint32_t& width, uint32_t& height) {
    defaultSize(hostScale > 0 ? hostScale : screenScale(d), width, height);
    if (!d) return;
    uint32_t areaW = 0, areaH = 0;
    workArea(d, areaW, areaH);
    const double roomW = double(areaW) - HOST_FRAME_W, roomH = double(areaH) - HOST_FRAME_H;
    const double fits = std::min(roomW, roomH * 2000 / HEIGHT_PER_2000);
    if (fits >= width) return;
    width = uint32_t(std::max(0.0, std::floor(fits)));
    adjustSize(width, height);  // never below the editor's least size
}

namespace {

// The host's window's size changes reach this connection (its other clients' event masks
// are their own), and toolkits that wrap the window learn its least and opening size:
// without a minimum they take the opening size for one and never let the window shrink.
void followHost(Gui& g, Window parent) {
    if (parent) XSelectInput(g.display, parent, StructureNotifyMask);
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    uint32_t minW = uint32_t(MIN_W), minH = 0;
    adjustSize(minW, minH);
    hints.min_width = int(minW);
    hints.min_height = int(minH);
    hints.base_width = g.winW;
    hints.base_height = g.winH;
    XSetWMNormalHints(g.display, g.window, &hints);
}

}  // namespace

bool sizedForEditor(int width, int height) {
    if (width < MIN_W) return false;
    return std::abs(height - std::lround(width * HEIGHT_PER_2000 / 2000)) <= 2;
}

void openWindow(Gui& g, Display* d, Window parent, int32_t width, int32_t height) {
    // A host window the host sized for this editor is the editor's size (the policy says
    // which are); a toolkit's placeholder is not.
    g.parentW = g.parentH = 0;
    if (parent && g.sizing.followsHost) {
        XWindowAttributes a{};
        const bool known = XGetWindowAttributes(d, parent, &a);
        if (known && (g.sizing.parentSizeChosen ? a.width >= 100 && a.height >= 50 : sizedForEditor(a.width, a.height))) {
            width = g.parentW = a.width;
            height = g.parentH = a.height;
        }
    }
    g.fitTo(width, height);
    g.display = d;
    g.parent = parent;
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;  // no clearing by the server: no flash between frames
    attrs.event_mask = WINDOW_EVENTS;
    g.keysSelected = false;
    g.window = XCreateWindow(d, parent ? parent : RootWindow(d, DefaultScreen(d)), 0, 0, unsigned(g.winW),
                             unsigned(g.winH), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixmap | CWEventMask, &attrs);
    if (g.sizing.followsHost) followHost(g, parent);
    g.surface = cairo_xlib_surface_create(d, g.window, DefaultVisual(d, DefaultScreen(d)), g.winW, g.winH);
    g.loadPanel();
}

void resizeWindow(Gui& g, int32_t width, int32_t height) {
    g.fitTo(width, height);
    if (g.window && g.surface) {
        XResizeWindow(g.display, g.window, unsigned(g.winW), unsigned(g.winH));
        cairo_xlib_surface_set_size(g.surface, g.winW, g.winH);
        g.present();
    }
}

void dropWindow(Gui& g) {
    if (g.surface) cairo_surface_destroy(g.surface);
    g.surface = nullptr;
    if (g.panelCache) cairo_surface_destroy(g.panelCache);
    g.panelCache = nullptr;
    g.cacheScale = 0;
    if (g.frame) cairo_surface_destroy(g.frame);
    g.frame = nullptr;
    if (g.window) XDestroyWindow(g.display, g.window);
    g.window = 0;
}

void EngineFeed::follow(Gui& g, double load, double rate, bool idle, double plateDecay, bool damperMoving) {
    char buf[160];
    if (rate > 0)
        tarnel::printC(buf, sizeof buf, "CPU %.1f %% of one core \u00b7 %.0f Hz%s", load * 100, rate,
                       idle ? " \u00b7 idle (silent input)" : "");
    else  // nothing processed yet: no figures that look like measurements
        tarnel::printC(buf, sizeof buf, "CPU \u2014 \u00b7 \u2014 Hz");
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
