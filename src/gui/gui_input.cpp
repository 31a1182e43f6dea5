// The editor's event pump: pointer input on the panel, the window's own events, and the
// redraw that follows when anything visible changed.
#include <cairo/cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui.h"
#include "layout.h"
#include "controls.h"
#include "plate_page.h"

namespace tarnelgui {

namespace {

constexpr double DOUBLE_CLICK = 0.35;  // seconds of X server time
constexpr double DRAG_RANGE = 250;     // panel units for the whole range

double clamp01(double n) { return n < 0 ? 0 : n > 1 ? 1 : n; }

}  // namespace

Gui::~Gui() {
    if (panelImage) cairo_surface_destroy(panelImage);
    if (frame) cairo_surface_destroy(frame);
}

int Gui::bass() const {
    const long p = std::lround(getValue(1));
    return int(p < 0 ? 0 : p > 3 ? 3 : p);
}

bool Gui::takes(const Control& c, double px, double py) const {
    switch (c.kind) {
        case ControlKind::Knob:
        case ControlKind::Switch:
        case ControlKind::PlateKnob: {
            const double dx = px - c.cx, dy = py - c.cy;
            return dx * dx + dy * dy <= c.hitR * c.hitR;
        }
        case ControlKind::Tab:
        case ControlKind::Material: return px >= c.x0 && px <= c.x1 && py >= c.y0 && py <= c.y1;
        case ControlKind::Bar: {
            if (!session) return false;
            double x = 0, y = 0;
            barOrigin(x, y);
            return px >= x + c.x0 && px <= x + c.x1 && py >= y + c.y0 && py <= y + c.y1;
        }
        case ControlKind::Marker: {
            double x = 0, y = 0;
            markerPlace(c, x, y);
            return (px - x) * (px - x) + (py - y) * (py - y) <= c.hitR * c.hitR;
        }
        case ControlKind::Edge: {
            double x = 0, y = 0;
            edgeHandle(c, x, y);
            return std::fabs(px - x) <= c.hitR && std::fabs(py - y) <= c.hitR;
        }
    }
    return false;
}

int Gui::hitTest(double px, double py) const {
    for (const Control& c : CONTROLS)
        if (c.view == REVERB_VIEW && takes(c, px, py)) return c.id;
    return -1;
}

bool Gui::press(const XButtonEvent& ev) {
    const double s = width / PANEL_W;
    const double px = (ev.x - originX) / s, py = (ev.y - originY) / s;
    if (menuParam >= 0) return menuPress(ev, px, py);
    if (editParam >= 0) closeTextField(false);  // a click elsewhere leaves the typed text
    const bool fine = studioInput && (ev.state & ShiftMask);
    if (ev.button == Button3) {
        int control = platePage ? plateHit(px, py) : -1;
        if (control < 0 && !(platePage && view != 0)) control = hitTest(px, py);
        const int param = paramOfControl(control);
        return param >= 0 && openMenu(param, ev, px, py);
    }
    if (platePage) {  // the tabs, in either view, and everything in the plate view
        const int plateControl = plateHit(px, py);
        if (plateControl >= 0 || view != 0) return platePress(ev, px, py, plateControl);
    }
    const Control* hit = controlById(hitTest(px, py));
    if (ev.button == Button4 || ev.button == Button5) {
        const double step = (ev.button == Button4 ? 1 : -1) * (fine ? 0.1 : 1);
        if (hit) stepControl(hit->param, step);
        return true;
    }
    if (ev.button != Button1 || !hit) return false;
    if (hit->kind == ControlKind::Knob) return knobPress(*hit, ev);
    // The switch: a click picks the position towards it; its centre steps round.
    const double dx = px - hit->cx, dy = py - hit->cy;
    long pos = std::lround((std::atan2(dx, -dy) * 180 / M_PI + 45) / 30);
    pos = pos < 0 ? 0 : pos > 3 ? 3 : pos;
    if (std::hypot(dx, dy) < 22) pos = (bass() + 1) % 4;
    setValue(hit->param, double(pos));
    return true;
}

// Button 1 on a knob of either view: a double-click sets its default (with Shift and the
// finer input, opens the typed-value field); otherwise a drag begins, in a gesture.
bool Gui::knobPress(const Control& c, const XButtonEvent& ev) {
    const bool fine = studioInput && (ev.state & ShiftMask);
    const double t = ev.time / 1000.0;
    if (lastClickKnob == c.id && t - lastClickTime < DOUBLE_CLICK) {
        if (fine)
            openTextField(c.param);
        else
            setValue(c.param, PD[c.param].def);
    } else {
        dragKnob = c.id;
        dragParam = c.param;
        dragY = ev.y;
        const double n = normFromValue(c.param, getValue(c.param));
        dragNorm = c.kind == ControlKind::PlateKnob ? clamp01(n) : n;
        if (gesture) gesture(c.param, true);
    }
    if (c.kind == ControlKind::Knob) readout = true;
    lastClickTime = t;
    lastClickKnob = c.id;
    return true;
}

// The knob position a drag has reached: in Tarnel 9 from where it started; with the finer
// input step by step, so that Shift can slow it down at any moment.
double Gui::dragTo(const XMotionEvent& ev, double s) {
    if (!studioInput) return clamp01(dragNorm + (dragY - ev.y) / DRAG_RANGE / s);
    dragNorm = clamp01(dragNorm + (dragY - ev.y) / DRAG_RANGE / s * (ev.state & ShiftMask ? 0.1 : 1));
    dragY = ev.y;
    return dragNorm;
}

bool Gui::motion(const XMotionEvent& ev) {
    const double s = width / PANEL_W;
    if (menuParam >= 0) return menuMotion((ev.x - originX) / s, (ev.y - originY) / s);
    if (platePage && (view != 0 || dragKnob >= TAB_REVERB)) {
        const bool changed = plateMotion(ev, (ev.x - originX) / s, (ev.y - originY) / s);
        selectKeys(hover >= 0 || editParam >= 0);
        return changed;
    }
    if (dragKnob >= 0) {
        setValue(dragParam, valueFromNorm(dragParam, dragTo(ev, s)));
        return true;
    }
    int now = hitTest((ev.x - originX) / s, (ev.y - originY) / s);
    if (platePage && now < 0) now = plateHit((ev.x - originX) / s, (ev.y - originY) / s);  // a tab
    readout = now != -1;
    const bool changed = now != hover;
    hover = now;
    selectKeys(hover >= 0 || editParam >= 0);
    return changed;
}

bool Gui::handle(const XEvent& ev) {
    switch (ev.type) {
        case DestroyNotify:
            if (ev.xdestroywindow.window != window) return false;
            // The host destroyed its window, and ours with it.
            if (surface) cairo_surface_destroy(surface);
            surface = nullptr;
            window = 0;
            return false;
        case Expose: return ev.xexpose.window == window;
        case ConfigureNotify: return configure(ev.xconfigure);
        case ReparentNotify: return reparented(ev.xreparent);
        case ButtonPress: return ev.xbutton.window == window && press(ev.xbutton);
        case ButtonRelease:
            if (ev.xbutton.window != window || ev.xbutton.button != Button1 || dragKnob < 0) return false;
            if (gesture && dragParam >= 0) gesture(dragParam, false);
            dragKnob = dragParam = -1;
            return true;
        case MotionNotify: return ev.xmotion.window == window && motion(ev.xmotion);
        case KeyPress: return ev.xkey.window == window && key(ev.xkey);
        case LeaveNotify: {
            if (ev.xcrossing.window != window) return false;
            const int old = hover;
            hover = -1;
            selectKeys(editParam >= 0);
            if (dragKnob < 0) readout = false;
            return old >= 0;
        }
        default: return false;
    }
}

// The window's size changed, or the host's window around it did (toolkits resize the
// window they gave the editor without telling it): the editor fills the host's window and
// draws the panel at the new size, within the part of it that shows.
bool Gui::configure(const XConfigureEvent& ev) {
    if (!sizing.followsHost) return false;  // only its host's set_size changes its size
    if (ev.window == parent && parent) {
        if (ev.width == parentW && ev.height == parentH) return false;
        parentW = ev.width;
        parentH = ev.height;
        // Always asked for: winW may still be a size asked for before and not yet reported.
        XResizeWindow(display, window, unsigned(std::max(1, ev.width)), unsigned(std::max(1, ev.height)));
        fitTo(winW, winH);
        return true;
    }
    if (ev.window != window || (ev.width == winW && ev.height == winH)) return false;
    fitTo(ev.width, ev.height);
    if (surface) cairo_xlib_surface_set_size(surface, std::max(1, winW), std::max(1, winH));
    return true;
}

// A toolkit moved the window into a container of its own (Qt does): that window is the
// one to follow from now on.
bool Gui::reparented(const XReparentEvent& ev) {
    if (!sizing.followsHost || ev.window != window || ev.parent == parent) return false;
    parent = ev.parent;
    XSelectInput(display, parent, StructureNotifyMask);
    parentW = parentH = 0;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, parent, &a) || a.width < 100 || a.height < 50) return false;
    XConfigureEvent c{};
    c.window = parent;
    c.width = a.width;
    c.height = a.height;
    return configure(c);
}

void Gui::fitTo(int32_t w, int32_t h) {
    winW = std::max(1, w);
    winH = std::max(1, h);
    const double aspect = HEIGHT_PER_2000 / 2000;
    if (!sizing.followsHost) {  // the frame spans the window's width; below it, background
        width = winW;
        height = std::max(1, int32_t(std::lround(width * aspect)));
        originX = originY = 0;
        return;
    }
    // A window larger than the host's window around it shows only that much (a toolkit
    // may keep the window at its first size inside a smaller container).
    const bool parentKnown = parentW >= 50 && parentH >= 20;
    const int32_t shownW = parentKnown ? std::min(winW, parentW) : winW;
    const int32_t shownH = parentKnown ? std::min(winH, parentH) : winH;
    width = std::max(1, int32_t(std::min(double(shownW), std::floor(shownH / aspect + 1e-9))));
    height = std::min(shownH, std::max(1, int32_t(std::lround(width * aspect))));
    originX = (shownW - width) / 2;
    originY = (shownH - height) / 2;
}

std::string Gui::signature() {
    char buf[400];
    int len = 0;
    auto add = [&](int n) { len = n < 0 ? len : std::min(399, len + n); };
    // Every value a control of this editor sets, in the parameters' order (Tarnel 9: the
    // five; with the plate view, the plate's too).
    int values = 0;
    for (const Control& c : CONTROLS)
        if (offered(c, platePage)) values = std::max({values, c.param + 1, c.paramY + 1});
    for (int i = 0; i < values && len <= 398; ++i)
        add(std::snprintf(buf + len, sizeof buf - size_t(len), "%.4g|", getValue(i)));
    if (len <= 398)
        add(std::snprintf(buf + len, sizeof buf - size_t(len), "%d|%d|%d|%d|%.3f|%.3f|%d", dragKnob, hover, readout ? 1 : 0,
                          width, needleDecay, plateDecay, damperMoving ? 1 : 0));
    if (platePage && len <= 398) add(std::snprintf(buf + len, sizeof buf - size_t(len), "|v%d", view));
    std::string sig(buf, size_t(len));
    // The finer input's marks and what is open.
    for (int i = 0; i < values && (getModulated || indication); ++i) {
        char mark[64];
        std::snprintf(mark, sizeof mark, "|%.4g:%x", getModulated ? getModulated(i) : 0.0,
                      indication ? indication(i) : 0u);
        sig += mark;
    }
    if (menuParam >= 0 || editParam >= 0) sig += "|m" + std::to_string(menuParam) + ":" + std::to_string(menuHover) +
                                                 "|e" + std::to_string(editParam) + ":" + editText;
    if (statusLine) sig += statusLine();
    return sig + barSignature();
}

void Gui::pump() {
    if (!display) return;
    bool dirty = false;
    while (XPending(display)) {
        XEvent ev;
        XNextEvent(display, &ev);
        if (window == 0) continue;
        dirty |= handle(ev);
    }
    if (window == 0) return;
    std::string sig = signature();
    if (!dirty && sig == lastSignature) return;
    lastSignature = std::move(sig);
    present();
}

}  // namespace tarnelgui
