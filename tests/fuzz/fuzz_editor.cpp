// The editor of either library in a real X server (run under xvfb-run), driven as a
// host and a restless user would: the gui extension's calls in any order with any sizes
// and scales, the host's window resized under it, and pointer, wheel, key, focus,
// crossing and expose events of any kind at any place and time sent to the editor's
// window, with timer ticks, parameter changes, state loads and Studio's context menu
// between them. After every step: every value finite and in its range, and the
// gestures the host is told of never nested for a parameter. Once the editor is
// destroyed: every gesture ended, and the editor's window gone from the host's.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "clap_studio_abi.h"
#include "fuzz_clap.h"
#include "layout.h"
#include "panel_fit.h"
#include "plate_page.h"
#include "preset_bar.h"
#include "pointer_events.h"

namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The host's connection and its top-level window, made once per process: an X server
// without -noreset resets when its last client leaves.
struct HostDisplay {
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    HostDisplay() {
        if (!display) fuzz::fail("no X server (run under xvfb-run)");
        // The preset bar's saves go nowhere: a folder that cannot be made.
        setenv("XDG_DATA_HOME", "/nonexistent/tarnel-fuzz", 1);
        XSetErrorHandler(ignoreErrors);  // events sent to a window the editor has just dropped
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
};

HostDisplay& host() {
    static HostDisplay h;
    return h;
}

// Where the controls are, in panel units (2000 across): the knobs, the switch, the meter
// and the lamp, the readout, the tabs, the preset bar (on the panel and beside the tabs),
// and on Studio's plate view its knobs, materials, the plate and its edges. Most pointer
// events land near one of them.
struct Spot {
    double x, y;
};
constexpr Spot SPOTS[] = {
    {tarnelgui::TLKNOB[0][0], tarnelgui::TLKNOB[0][1]}, {tarnelgui::TLKNOB[1][0], tarnelgui::TLKNOB[1][1]},
    {tarnelgui::TLKNOB[2][0], tarnelgui::TLKNOB[2][1]}, {tarnelgui::TLKNOB[3][0], tarnelgui::TLKNOB[3][1]},
    {tarnelgui::SWITCH_X, tarnelgui::SWITCH_Y},           {tarnelgui::SWITCH_X + 45, tarnelgui::SWITCH_Y},
    {tarnelgui::METER_X, tarnelgui::METER_Y},             {tarnelgui::LAMP_X, tarnelgui::LAMP_Y},
    {tarnelgui::READOUT_X, 300},                           {1000, 600},
    {(tarnelgui::TAB_X[0][0] + tarnelgui::TAB_X[0][1]) / 2, (tarnelgui::TAB_Y0 + tarnelgui::TAB_Y1) / 2},
    {(tarnelgui::TAB_X[1][0] + tarnelgui::TAB_X[1][1]) / 2, (tarnelgui::TAB_Y0 + tarnelgui::TAB_Y1) / 2},
    {tarnelgui::PKNOB[0][0], tarnelgui::PKNOB[0][1]},     {tarnelgui::PKNOB[1][0], tarnelgui::PKNOB[1][1]},
    {tarnelgui::PKNOB[2][0], tarnelgui::PKNOB[2][1]},
    {tarnelgui::MAT_X0 + tarnelgui::MAT_W / 2, tarnelgui::MAT_Y0 + 25},
    {tarnelgui::MAT_X0 + 3.5 * tarnelgui::MAT_W, tarnelgui::MAT_Y0 + 25},
    {tarnelgui::PLATE_X0, tarnelgui::PLATE_Y0},           {tarnelgui::PLATE_X0 + 300, tarnelgui::PLATE_Y0 + 200},
    {tarnelgui::PLATE_X0 + 600, tarnelgui::PLATE_Y0 + 400}, {tarnelgui::PLATE_X0 + 1080, tarnelgui::PLATE_Y0 + 720},
    {tarnelgui::BAR_PANEL_X + 20, tarnelgui::BAR_PANEL_Y + 18},  {tarnelgui::BAR_PANEL_X + 300, tarnelgui::BAR_PANEL_Y + 18},
    {tarnelgui::BAR_PANEL_X + 570, tarnelgui::BAR_PANEL_Y + 18}, {tarnelgui::BAR_PANEL_X + 700, tarnelgui::BAR_PANEL_Y + 18},
    {tarnelgui::BAR_PANEL_X + 870, tarnelgui::BAR_PANEL_Y + 18}, {tarnelgui::BAR_VIEW_X + 300, tarnelgui::BAR_VIEW_Y + 18},
    {tarnelgui::BAR_VIEW_X + 760, tarnelgui::BAR_VIEW_Y + 18},   {tarnelgui::BAR_PANEL_X + 400, 500},
};

constexpr KeySym KEYS[] = {XK_Up,   XK_Down,   XK_Left,      XK_Right,  XK_Page_Up, XK_Page_Down, XK_Return,
                           XK_KP_Enter, XK_Escape, XK_BackSpace, XK_Delete, XK_Tab,     XK_Home,      XK_End,
                           XK_0,    XK_1,      XK_5,         XK_9,      XK_minus,   XK_plus,      XK_period,
                           XK_comma, XK_e,     XK_x,         XK_space,  XK_Shift_L, XK_Control_L, XK_F1};

struct Session {
    Session(fuzz::Input& input, testhost::FakeHost& fakeHost, testhost::Instance& instance, bool studioEditor)
        : in(input), fake(fakeHost), inst(instance), p(instance.plugin),
          gui(instance.ext<clap_plugin_gui_t>(CLAP_EXT_GUI)), studio(studioEditor) {}
    fuzz::Input& in;
    testhost::FakeHost& fake;
    testhost::Instance& inst;
    const clap_plugin_t* p;
    const clap_plugin_gui_t* gui;
    const bool studio;  // Studio's editor fits its panel into the window, centred; Tarnel 9's spans its width
    bool created = false;
    Time time = 1000;
    std::vector<int> openGestures = std::vector<int>(64, 0);

    // The editor's window: the host window's child, if it has one.
    Window editorWindow() {
        Display* d = host().display;
        XSync(d, False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(d, host().window, &root, &parent, &children, &count) && count > 0) found = children[count - 1];
        if (children) XFree(children);
        return found;
    }

    // Where a pointer event goes: near one of the spots, in panel units on the panel as
    // the editor has fitted it into its window now; or, now and then, any pixel at all.
    struct Aim {
        pointer::Place place;
        double px, py;
    };
    Aim aim(Window editor) {
        if (in.byte() < 48) return {{1.0, 0, 0}, double(in.raw<int16_t>()), double(in.raw<int16_t>())};
        XWindowAttributes a{}, h{};
        XGetWindowAttributes(host().display, editor, &a);
        XGetWindowAttributes(host().display, host().window, &h);
        const panelfit::Fit fit = studio ? panelfit::expected(std::min(a.width, h.width), std::min(a.height, h.height))
                                         : panelfit::topLeft(a.width);
        const Spot& s = SPOTS[in.pick(std::size(SPOTS))];
        const double dx = int8_t(in.byte()) / 3.0, dy = int8_t(in.byte()) / 3.0;  // within about a knob's size
        return {fit.place(), s.x + dx, s.y + dy};
    }

    void tick() {
        const auto* timer = inst.ext<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        for (const testhost::FakeHost::Timer& t : fake.timers) timer->on_timer(p, t.id);
    }

    // Hands the host what the editor queued, and follows the gestures it is told of.
    void flush() {
        testhost::InputEvents ev;
        if (in.byte() < 32) ev.value(in.pick(24), in.hostileDouble());
        testhost::OutputEvents out;
        inst.params()->flush(p, &ev.list, &out.list);
        for (const testhost::OutputEvents::Record& r : out.records) {
            if (r.param >= openGestures.size()) fuzz::fail("an event for a parameter that does not exist");
            if (r.type == CLAP_EVENT_PARAM_GESTURE_BEGIN && ++openGestures[r.param] > 1)
                fuzz::fail("a gesture begun while one was open for the parameter");
            if (r.type == CLAP_EVENT_PARAM_GESTURE_END && --openGestures[r.param] < 0)
                fuzz::fail("a gesture ended that was not begun");
        }
    }

    void create() {
        if (created) return;
        created = gui->create(p, CLAP_WINDOW_API_X11, false);
        if (!created) return;
        if (in.byte() & 1) gui->set_scale(p, in.hostileDouble());
        clap_window_t w{CLAP_WINDOW_API_X11, {}};
        w.x11 = host().window;
        gui->set_parent(p, &w);
        gui->show(p);
    }
    void destroy() {
        if (!created) return;
        gui->destroy(p);
        created = false;
    }

    // A window size: mostly one a host would choose, now and then any at all.
    uint32_t length(uint32_t usual) { return in.byte() < 16 ? in.raw<uint32_t>() : usual / 4 + in.pick(usual); }

    void guiCall() {
        uint32_t w = 0, h = 0;
        switch (in.pick(8)) {
            case 0: gui->set_scale(p, in.hostileDouble()); break;
            case 1: gui->get_size(p, &w, &h); break;
            case 2: {
                w = length(2000);
                h = length(850);
                gui->adjust_size(p, &w, &h);
                gui->set_size(p, w, h);
                break;
            }
            case 3: gui->set_size(p, length(2000), length(850)); break;
            case 4: gui->hide(p); break;
            case 5: gui->show(p); break;
            case 6: {  // the editor moved to the same host window again
                clap_window_t win{CLAP_WINDOW_API_X11, {}};
                win.x11 = host().window;
                gui->set_parent(p, &win);
                break;
            }
            default: {
                clap_gui_resize_hints_t hints{};
                gui->get_resize_hints(p, &hints);
            }
        }
    }

    // The host's own window resized, as a toolkit resizes the window it embeds us in.
    void resizeHost() {
        const unsigned w = 1 + in.pick(in.byte() < 32 ? 4000 : 2400), h = 1 + in.pick(1200);
        XResizeWindow(host().display, host().window, w, h);
        XSync(host().display, False);
    }

    // One X event of any kind the bytes describe, sent to the editor: mostly presses,
    // releases and motion near a control, as a user's hand makes them.
    void xEvent() {
        const Window target = editorWindow();
        if (!target) return;
        static constexpr int KINDS[] = {ButtonPress, ButtonPress, ButtonPress, ButtonRelease, ButtonRelease,
                                        MotionNotify, MotionNotify, MotionNotify, KeyPress, KeyPress, KeyRelease,
                                        EnterNotify, LeaveNotify, FocusIn, FocusOut, Expose};
        static constexpr unsigned BUTTONS[] = {Button1, Button1, Button1, Button4, Button5, Button3, Button2, 6, 7};
        const int type = KINDS[in.pick(std::size(KINDS))];
        const Aim at = aim(target);
        const int x = at.place.x(at.px), y = at.place.y(at.py);
        const unsigned state = in.byte() & (ShiftMask | ControlMask | Mod1Mask | Button1Mask | Button3Mask);
        time += in.byte() < 64 ? in.raw<uint16_t>() : in.pick(400);  // double-clicks now and then
        XEvent ev{};
        ev.type = type;
        long mask = 0;
        switch (type) {
            case ButtonPress:
            case ButtonRelease: {
                const unsigned button = in.byte() < 250 ? BUTTONS[in.pick(std::size(BUTTONS))] : in.byte();
                ev = pointer::button(type, at.px, at.py, button, time, at.place, state);
                mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
                break;
            }
            case MotionNotify:
                ev = pointer::motion(at.px, at.py, at.place, state);
                ev.xmotion.time = time;
                mask = PointerMotionMask;
                break;
            case KeyPress:
            case KeyRelease:
                ev.xkey.keycode = in.byte() < 240 ? XKeysymToKeycode(host().display, KEYS[in.pick(std::size(KEYS))])
                                                  : in.byte();
                ev.xkey.state = state;
                ev.xkey.time = time;
                ev.xkey.same_screen = True;
                mask = ev.type == KeyPress ? KeyPressMask : KeyReleaseMask;
                break;
            case EnterNotify:
            case LeaveNotify:
                ev.xcrossing.x = x;
                ev.xcrossing.y = y;
                ev.xcrossing.state = state;
                mask = ev.type == EnterNotify ? EnterWindowMask : LeaveWindowMask;
                break;
            case FocusIn:
            case FocusOut: mask = FocusChangeMask; break;
            default:
                ev.xexpose.width = x;
                ev.xexpose.height = y;
                mask = ExposureMask;
        }
        ev.xany.window = target;
        ev.xany.display = host().display;
        // Now and then delivered whatever the editor selects (to the window's creator), as
        // a host that forwards events might.
        if (in.byte() < 16) mask = 0;
        XSendEvent(host().display, target, False, mask, &ev);
        XSync(host().display, False);
    }

    void contextMenu() {
        const auto* menu = inst.ext<clap_plugin_context_menu_t>(CLAP_EXT_CONTEXT_MENU);
        if (!menu) return;
        const clap_context_menu_target_t target{in.pick(3), in.byte() < 200 ? in.pick(24) : in.raw<uint32_t>()};
        menu->perform(p, &target, in.byte() < 200 ? in.pick(5) : in.raw<uint32_t>());
    }

    void loadState() {
        testhost::InStream s(in.byte() & 1 ? fuzz::saveState(inst) : in.text(200));
        inst.state()->load(p, &s.stream);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XResizeWindow(host().display, host().window, 1400, 600);  // each input starts as the first did
    fuzz::Input in(data, size);
    const uint8_t first = in.byte();
    testhost::FakeHost fake;
    fake.offerContextMenu = first & 2;
    fake.canPopup = first & 4;
    testhost::Instance inst(fuzz::library(first & 1), fake);
    Session s(in, fake, inst, first & 1);
    if (!s.gui) fuzz::fail("an editor without the gui extension");
    s.create();
    for (int steps = 0; steps < 200 && !in.empty(); ++steps) {
        switch (in.pick(16)) {
            case 0: s.create(); break;
            case 1: s.destroy(); break;
            case 2: if (s.created) s.guiCall(); break;
            case 3: s.resizeHost(); break;
            case 4: s.contextMenu(); break;
            case 5: s.loadState(); break;
            case 6:
            case 7: s.flush(); break;
            case 8:
            case 9: s.tick(); break;
            default:
                s.xEvent();
                if (in.byte() < 128) s.tick();
        }
        fuzz::checkValues(inst);
    }
    s.destroy();
    s.flush();
    for (size_t i = 0; i < s.openGestures.size(); ++i)
        if (s.openGestures[i] != 0) fuzz::fail("a gesture left open after the editor closed");
    if (s.editorWindow()) fuzz::fail("the editor's window left in the host's after the editor closed");
    return 0;
}
