#pragma once

// A host with an X connection of its own and one plug-in instance, for the tests of the
// editor in a real X server (run under xvfb-run).
#include <gtest/gtest.h>  // before Xlib, whose macros clash with its names
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <utility>

#include "controls.h"
#include "editor.h"
#include "extensions.h"
#include "gui.h"
#include "params.h"
#include "plate_page.h"
#include "pointer_events.h"
#include "test_host.h"

namespace testhost {


// One connection held open for the whole run: an X server resets when its last client
// leaves, and a connection attempted during the reset fails.
struct KeepServer : ::testing::Environment {
    Display* d = nullptr;
    void SetUp() override { d = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (d) XCloseDisplay(d);
    }
};
inline const auto* const KEEP_SERVER = ::testing::AddGlobalTestEnvironment(new KeepServer);

inline int hostErrors = 0;
inline int countingHandler(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// A host: its own X connection and top-level window, and one plug-in instance (Tarnel 9's
// unless a test asks for Studio's).
struct XHost : ::testing::Test {
    explicit XHost(const Edition& edition = CLASSIC_EDITION) : plugin(createInstance(&fake.host, edition)) {}
    FakeHost fake;
    const clap_plugin_t* plugin;
    Plugin& p = rec(plugin);
    Display* hostDisplay = XOpenDisplay(nullptr);
    Window hostWindow = 0;
    const clap_plugin_gui_t& gui = EXT_GUI;

    void SetUp() override {
        ASSERT_NE(hostDisplay, nullptr) << "no X server (run under xvfb-run)";
        hostWindow = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(hostDisplay, hostWindow);
        XSync(hostDisplay, False);
        hostErrors = 0;
        XSetErrorHandler(countingHandler);
    }
    void TearDown() override {
        plugin->destroy(plugin);
        if (hostDisplay) XCloseDisplay(hostDisplay);
        XSetErrorHandler(nullptr);
    }

    void open() {
        ASSERT_TRUE(gui.create(plugin, "x11", false));
        clap_window_t w{"x11", {}};
        w.x11 = hostWindow;
        ASSERT_TRUE(gui.set_parent(plugin, &w));
        ASSERT_TRUE(gui.show(plugin));
        tick();
    }
    void tick() { EXT_TIMER.on_timer(plugin, p.timerId); }

    // Sends an event to the editor's window from the host's connection and lets the
    // editor handle it.
    void send(XEvent ev, long mask) {
        ev.xany.window = p.gui->window;
        ev.xany.display = hostDisplay;
        XSendEvent(hostDisplay, p.gui->window, False, mask, &ev);
        deliver();
        tick();
    }
    // Everything the host's connection asked for is done and every event it caused is in
    // the editor's queue: the server handled the host's requests before the first round
    // trip returned, and sends the editor its events before the second one's reply.
    void deliver() {
        XSync(hostDisplay, False);
        XSync(reinterpret_cast<Display*>(p.display), False);
    }
    // Pointer positions in panel units; the editor is 1400 pixels wide.
    void button(int type, double px, double py, unsigned button, Time time = 1000) {
        send(pointer::button(type, px, py, button, time), type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    void move(double px, double py, unsigned state = 0) {
        send(pointer::motion(px, py, {}, state), PointerMotionMask);
    }
    void shiftButton(double px, double py, unsigned b, Time time) {
        send(pointer::button(ButtonPress, px, py, b, time, {}, ShiftMask), ButtonPressMask);
    }
    // A key press as the server reports it to the window that selected key presses.
    void key(KeySym sym, unsigned state = 0) {
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.keycode = XKeysymToKeycode(hostDisplay, sym);
        ev.xkey.state = state;
        ev.xkey.same_screen = True;
        send(ev, KeyPressMask);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) key(*c == '-' ? XK_minus : *c == '.' ? XK_period : KeySym(*c));
    }
    // What the host receives at its next flush: "b2 v2=40 e2".
    std::string flushed() {
        OutputEvents out;
        EXT_PARAMS.flush(plugin, nullptr, &out.list);
        return out.summary();
    }
    // The editor's window as the X server has it.
    std::pair<int, int> windowSize() {
        XWindowAttributes a{};
        XGetWindowAttributes(hostDisplay, p.gui->window, &a);
        return {a.width, a.height};
    }
};

struct StudioXHost : XHost {
    StudioXHost() : XHost(STUDIO_EDITION) {}
};

// Where a test points at a control of Studio's editor with every value at its default
// (panel units): a knob's or the switch's centre, a button's middle, a marker where its
// values put it, an edge's handle.
inline std::pair<double, double> placeOf(const tarnelgui::Control& c) {
    using namespace tarnelgui;
    const double k = plateScale(PD[P_LENGTH].def, PD[P_WIDTH].def);
    const double w = PD[P_LENGTH].def * k, h = PD[P_WIDTH].def * k;
    switch (c.kind) {
        case ControlKind::Tab:
        case ControlKind::Material: return {(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
        case ControlKind::Marker: return {PLATE_X0 + PD[c.param].def * w, PLATE_Y0 + PD[c.paramY].def * h};
        case ControlKind::Edge:
            return c.param == P_LENGTH ? std::make_pair(PLATE_X0 + w, PLATE_Y0 + h / 2)
                                       : std::make_pair(PLATE_X0 + w / 2, PLATE_Y0 + h);
        default: return {c.cx, c.cy};
    }
}

}  // namespace testhost
