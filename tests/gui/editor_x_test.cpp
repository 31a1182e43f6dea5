// The editor in a real X server (run under xvfb-run): the gui extension's calls as a host
// makes them, pointer events sent to the editor's window, and X errors kept inside.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with its names
#include <X11/Xlib.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editor.h"
#include "extensions.h"
#include "gui.h"
#include "gui_queue.h"
#include "obx.h"
#include "panel_fit.h"
#include "params.h"
#include "controls.h"
#include "plate_page.h"
#include "pointer_events.h"
#include "screen_dpi.h"
#include "test_host.h"
#include "x_host.h"

using namespace testhost;
using tarnelgui::Gui;

TEST_F(XHost, window_lifecycle_and_sizes) {
    bool floating = true;
    const char* api = nullptr;
    EXPECT_TRUE(gui.get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui.is_api_supported(plugin, "x11", true));
    EXPECT_FALSE(gui.is_api_supported(plugin, "wayland", false));
    EXPECT_FALSE(gui.create(plugin, "cocoa", false));
    EXPECT_FALSE(gui.show(plugin));
    EXPECT_FALSE(gui.set_parent(plugin, nullptr));

    ASSERT_TRUE(gui.create(plugin, "x11", false));
    ASSERT_TRUE(gui.create(plugin, "x11", false));
    EXPECT_EQ(fake.timers.size(), 1u);  // registered once
    EXPECT_EQ(fake.timers[0].periodMs, 33u);
    uint32_t w = 0, h = 0;
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 1400u);
    EXPECT_EQ(h, 600u);
    struct Adjust {
        uint32_t in, w, h;
    } adjust[] = {{500, 700, 300}, {700, 700, 300}, {1000, 1000, 428}, {2599, 2599, 1113}, {2600, 2600, 1114},
                  {9000, 2600, 1114}};
    for (const Adjust& a : adjust) {
        uint32_t aw = a.in, ah = 5;
        EXPECT_TRUE(gui.adjust_size(plugin, &aw, &ah));
        EXPECT_EQ(aw, a.w);
        EXPECT_EQ(ah, a.h);
    }

    clap_window_t root{"x11", {}};
    root.x11 = 0;  // a window on the root window
    ASSERT_TRUE(gui.set_parent(plugin, &root));
    const Window first = p.gui->window;
    cairo_surface_t* panel = p.gui->panelImage;
    clap_window_t host{"x11", {}};
    host.x11 = hostWindow;
    ASSERT_TRUE(gui.set_parent(plugin, &host));
    EXPECT_NE(p.gui->window, first);
    EXPECT_EQ(p.gui->panelImage, panel);  // decoded once
    EXPECT_EQ(p.gui->parent, hostWindow);
    EXPECT_TRUE(gui.show(plugin));
    EXPECT_TRUE(gui.set_size(plugin, 900, 900));
    EXPECT_EQ(p.gui->width, 900);
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(h, 900u);
    EXPECT_TRUE(gui.hide(plugin));
    Display* connection = reinterpret_cast<Display*>(p.display);
    gui.destroy(plugin);
    EXPECT_EQ(p.gui, nullptr);
    EXPECT_TRUE(fake.timers.empty());
    ASSERT_TRUE(gui.create(plugin, "x11", false));
    EXPECT_EQ(reinterpret_cast<Display*>(p.display), connection);  // kept for a later create
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 900u);
    EXPECT_EQ(h, 386u);  // every create sets the height in proportion to the last width
    EXPECT_EQ(hostErrors, 0);
}

// Tarnel 9's window is the size its host sets and no other: resizing the host's window
// leaves it, set_size changes it, and the frame is drawn for its width from the top left.
TEST_F(XHost, tarnel9_keeps_the_size_its_host_sets_and_ignores_scales) {
    {
        ScreenDpi dpi(hostDisplay, 144);  // a desktop at 150 %
        EXPECT_FALSE(gui.set_scale(plugin, 2.0));
        open();
    }
    uint32_t w = 0, h = 0;
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 1400u);
    EXPECT_EQ(h, 600u);
    EXPECT_FALSE(gui.set_scale(plugin, 1.5));
    XResizeWindow(hostDisplay, hostWindow, 1000, 700);  // the host's toolkit, unannounced
    for (int i = 0; i < 5; ++i) {
        deliver();
        tick();
    }
    EXPECT_EQ(windowSize(), std::make_pair(1400, 600));
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 1400u);
    EXPECT_EQ(h, 600u);

    ASSERT_TRUE(gui.set_size(plugin, 1000, 700));
    deliver();
    EXPECT_EQ(windowSize(), std::make_pair(1000, 700));
    EXPECT_EQ(panelfit::check(hostDisplay, p.gui->window, 1000, 700, panelfit::topLeft(1000)), "");
    send(pointer::button(ButtonPress, 760, 128, Button4, 1000, panelfit::topLeft(1000).place()), ButtonPressMask);
    EXPECT_EQ(p.core.value(P_DECAY), 2.06);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(StudioXHost, the_editor_follows_its_window_at_any_size_and_aspect) {
    open();
    Display* editor = reinterpret_cast<Display*>(p.display);
    double decay = 2.0;
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1540, 660}, {2000, 857}, {1000, 600}, {500, 214}, {2900, 400}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        XResizeWindow(hostDisplay, hostWindow, unsigned(w), unsigned(h));  // the host's toolkit, unannounced
        std::string wrong = "not drawn";
        for (int i = 0; i < 200 && !wrong.empty(); ++i) {
            deliver();
            tick();
            XSync(editor, False);
            wrong = p.gui->winW == w && p.gui->winH == h ? panelfit::check(hostDisplay, p.gui->window, w, h)
                                                         : "window not resized";
        }
        EXPECT_EQ(wrong, "");
        uint32_t gw = 0, gh = 0;
        gui.get_size(plugin, &gw, &gh);
        EXPECT_EQ(gw, uint32_t(w));
        EXPECT_EQ(gh, uint32_t(h));
        send(pointer::button(ButtonPress, 760, 128, Button4, 1000, panelfit::expected(w, h).place()), ButtonPressMask);
        decay = std::round((decay + 0.056) * 100) / 100;
        EXPECT_EQ(p.core.value(P_DECAY), decay);
    }
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(StudioXHost, the_opening_size_follows_the_screen_and_the_host_scale) {
    uint32_t w = 0, h = 0;
    {
        ScreenDpi dpi(hostDisplay, 144);  // a desktop at 150 %
        ASSERT_TRUE(gui.create(plugin, "x11", false));
        gui.get_size(plugin, &w, &h);
        EXPECT_EQ(w, 2100u);
        EXPECT_EQ(h, 900u);
        gui.destroy(plugin);
    }
    // The host's factor wins; 2 would be 2800, within the limits 2600.
    ASSERT_TRUE(gui.create(plugin, "x11", false));
    EXPECT_TRUE(gui.set_scale(plugin, 2.0));
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 2600u);
    EXPECT_EQ(h, 1114u);
    EXPECT_FALSE(gui.set_scale(plugin, 0.0));
    EXPECT_FALSE(gui.set_scale(plugin, std::nan("")));
    // Once the host has set a size, a scale leaves it.
    EXPECT_TRUE(gui.set_size(plugin, 1000, 428));
    EXPECT_TRUE(gui.set_scale(plugin, 1.0));
    gui.get_size(plugin, &w, &h);
    EXPECT_EQ(w, 1000u);
}

// A smaller screen: the editor opens within what its work area leaves for a host's window
// around it (a 1280-pixel screen shows all of it), and never below its least size.
TEST_F(StudioXHost, the_opening_size_fits_the_screens_work_area) {
    uint32_t w = 0, h = 0;
    struct Case {
        long areaW, areaH;
        uint32_t w, h;
    } small[] = {{1280, 1024, 1240, 531}, {1920, 640, 1307, 560}, {1024, 560, 984, 421}, {600, 400, 700, 300}};
    for (const Case& c : small) {
        SCOPED_TRACE(testing::Message() << c.areaW << " x " << c.areaH);
        WorkArea area(hostDisplay, c.areaW, c.areaH);
        ASSERT_TRUE(gui.create(plugin, "x11", false));
        gui.get_size(plugin, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        gui.destroy(plugin);
    }
}

TEST_F(XHost, wheel_drag_double_click_and_switch) {
    open();
    button(ButtonPress, 760, 128, Button4);  // wheel up over the decay knob
    EXPECT_EQ(p.core.value(P_DECAY), 2.06);
    EXPECT_EQ(flushed(), "b0 v0=2.06 e0");

    button(ButtonPress, 1310, 150, Button1, 2000);  // drag the mix knob up by 100 panel units
    move(1310, 100);
    move(1310, 50);
    button(ButtonRelease, 1310, 50, Button1, 2100);
    EXPECT_EQ(p.core.value(P_MIX), 70);
    EXPECT_EQ(flushed(), "b2 v2=50 v2=70 e2");

    button(ButtonPress, 1590, 128, Button4);  // output to +1 dB, then a double-click resets it
    EXPECT_EQ(p.core.value(P_OUTPUT), 1.0);
    button(ButtonPress, 1590, 128, Button1, 5000);
    button(ButtonRelease, 1590, 128, Button1, 5050);
    button(ButtonPress, 1590, 128, Button1, 5200);
    EXPECT_EQ(p.core.value(P_OUTPUT), 0.0);
    flushed();

    button(ButtonPress, 1045, 128, Button1);  // the switch's ring far to the right
    EXPECT_EQ(p.core.value(P_BASS), 3);
    button(ButtonPress, 1000, 128, Button1);  // its centre steps round: 3 -> 0
    EXPECT_EQ(p.core.value(P_BASS), 0);
    EXPECT_EQ(flushed(), "b1 v1=3 e1 b1 v1=0 e1");
    EXPECT_GT(fake.flushRequests, 0);
}

TEST_F(XHost, destroying_the_editor_mid_drag_ends_the_gesture) {
    open();
    button(ButtonPress, 1450, 128, Button1);
    move(1450, 60);
    const int requests = fake.flushRequests;
    gui.destroy(plugin);
    EXPECT_GT(fake.flushRequests, requests);
    const std::string events = flushed();
    EXPECT_EQ(events.substr(0, 3), "b3 ");
    EXPECT_EQ(events.substr(events.size() - 3), " e3");
}

TEST_F(XHost, an_idle_editor_draws_nothing_and_an_expose_draws) {
    open();
    // Published on the first tick; the rate is the one an instance starts with.
    EXPECT_EQ(p.feed.text, "CPU 0.0 % of one core \u00b7 48000 Hz");
    EXPECT_EQ(p.feed.key, " \u00b7 48000 Hz");
    for (int i = 0; i < 40; ++i) tick();  // let the needle and the status settle
    const int64_t frames = p.gui->framesPresented;
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(p.gui->framesPresented, frames);
    XEvent ev{};
    ev.xexpose.type = Expose;
    send(ev, ExposureMask);
    EXPECT_EQ(p.gui->framesPresented, frames + 1);
    p.core.setValue(P_MIX, 55);  // a value change shows on the next tick
    tick();
    EXPECT_EQ(p.gui->framesPresented, frames + 2);
}

// Studio shows no figures that look like measurements before the engine runs.
TEST_F(StudioXHost, the_status_line_shows_dashes_before_activation) {
    open();
    EXPECT_EQ(p.feed.text, "CPU \u2014 \u00b7 \u2014 Hz");
    EXPECT_EQ(p.feed.key, " \u00b7 \u2014 Hz");
}

TEST_F(XHost, the_host_destroying_its_window_first) {
    open();
    XDestroyWindow(hostDisplay, hostWindow);
    hostWindow = 0;
    deliver();
    tick();
    EXPECT_EQ(p.gui->window, 0u);
    EXPECT_EQ(p.gui->surface, nullptr);
    tick();
    EXPECT_TRUE(gui.show(plugin));
    gui.destroy(plugin);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(XHost, errors_on_the_editors_connection_stay_inside) {
    ASSERT_TRUE(gui.create(plugin, "x11", false));
    clap_window_t bogus{"x11", {}};
    bogus.x11 = 0x3fffff7;  // no such window: the server answers BadWindow
    gui.set_parent(plugin, &bogus);
    EXPECT_EQ(hostErrors, 0);
    EXPECT_EQ(XSetErrorHandler(countingHandler), countingHandler);  // the host's handler is back

    // An error on the host's own connection inside a guarded section reaches the host.
    {
        obx::Guard guard;
        XMapWindow(hostDisplay, 0x3fffff7);
        XSync(hostDisplay, False);
    }
    EXPECT_EQ(hostErrors, 1);
}

TEST(Obx, nested_guards_install_once_and_keep_a_foreign_handler) {
    XSetErrorHandler(countingHandler);
    {
        obx::Guard outer;
        EXPECT_EQ(obx::depth(), 1);
        {
            obx::Guard inner;
            EXPECT_EQ(obx::depth(), 2);
        }
        EXPECT_EQ(XSetErrorHandler(obx::onError), obx::onError);  // still installed after the inner guard
        XSetErrorHandler(nullptr);  // another component installs its own (Xlib's default) ...
        XErrorHandler foreign = XSetErrorHandler(countingHandler);
        (void)foreign;
    }
    // ... and it is still installed after the guard ends.
    EXPECT_EQ(XSetErrorHandler(nullptr), countingHandler);
}

// Both libraries as a host opens their editors in a window of its own size: Tarnel 9's
// is the size it reports and ignores the scale; Studio's takes the scale and the window.
TEST(PluginGui, through_the_built_libraries) {
    struct Case {
        const char* path;
        bool takesScale;
        int openW, openH;  // the editor's window in a 1000 x 500 host window
    } cases[] = {{CLASSIC_PATH, false, 1400, 600}, {STUDIO_PATH, true, 1000, 500}};
    Display* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Library lib(c.path);
        FakeHost host;
        Instance inst(lib, host);
        auto g = inst.ext<clap_plugin_gui_t>("clap.gui");
        auto timer = inst.ext<clap_plugin_timer_support_t>("clap.timer-support");
        ASSERT_NE(g, nullptr);
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(g->create(inst.plugin, "x11", false));
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(g->get_size(inst.plugin, &w, &h));
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(1400u, 600u));
        EXPECT_EQ(g->set_scale(inst.plugin, 1.0), c.takesScale);
        const Window hostWindow =
            XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 1000, 500, 0, 0, 0);
        XSync(hostDisplay, False);
        clap_window_t parent{"x11", {}};
        parent.x11 = hostWindow;
        EXPECT_TRUE(g->set_parent(inst.plugin, &parent));
        EXPECT_TRUE(g->show(inst.plugin));
        timer->on_timer(inst.plugin, 0);
        Window root = 0, childParent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(hostDisplay, hostWindow, &root, &childParent, &children, &count);
        ASSERT_EQ(count, 1u);
        XWindowAttributes a{};
        XGetWindowAttributes(hostDisplay, children[0], &a);
        XFree(children);
        EXPECT_EQ(std::make_pair(a.width, a.height), std::make_pair(c.openW, c.openH));
        g->destroy(inst.plugin);
        XDestroyWindow(hostDisplay, hostWindow);
    }
    XCloseDisplay(hostDisplay);
}

// Studio's plate view through the editor's window: the tab, the markers and edges
// dragged, a material picked, a knob turned and reset; each change reaches the values
// and the host with its gesture.
TEST_F(StudioXHost, the_plate_view_designs_the_plate) {
    using namespace tarnelgui;
    open();
    flushed();
    button(ButtonPress, (TAB_X[1][0] + TAB_X[1][1]) / 2, 30, Button1);
    ASSERT_EQ(p.gui->view, 1);
    tick();

    const double k = plateScale(2.0, 1.0), w = 2.0 * k, h = 1.0 * k;
    // The right pickup from (0.74, 0.38) to (0.5, 0.75).
    button(ButtonPress, PLATE_X0 + 0.74 * w, PLATE_Y0 + 0.38 * h, Button1, 3000);
    move(PLATE_X0 + 0.5 * w, PLATE_Y0 + 0.75 * h);
    button(ButtonRelease, PLATE_X0 + 0.5 * w, PLATE_Y0 + 0.75 * h, Button1, 3100);
    EXPECT_EQ(p.core.value(P_RIGHT_X), 0.5);
    EXPECT_EQ(p.core.value(P_RIGHT_Y), 0.75);
    const std::string drag = flushed();
    EXPECT_EQ(drag.substr(0, 4), "b14 ") << drag;
    EXPECT_EQ(drag.substr(drag.size() - 4), " e14") << drag;

    // The right edge: the plate 1.5 m long, the drag at the scale of the largest plate.
    button(ButtonPress, PLATE_X0 + w, PLATE_Y0 + h / 2, Button1, 4000);
    move(PLATE_X0 + w - 0.5 * edgeDragScale(), PLATE_Y0 + h / 2);
    button(ButtonRelease, PLATE_X0 + w - 0.5 * edgeDragScale(), PLATE_Y0 + h / 2, Button1, 4100);
    EXPECT_EQ(p.core.value(P_LENGTH), 1.5);
    EXPECT_EQ(flushed(), "b6 v6=1.5 e6");

    button(ButtonPress, MAT_X0 + 3 * (MAT_W + MAT_GAP) + 20, (MAT_Y0 + MAT_Y1) / 2, Button1, 5000);  // gold foil
    EXPECT_EQ(p.core.value(P_MATERIAL), 3);
    EXPECT_EQ(flushed(), "b5 v5=3 e5");

    // Brightness: the wheel steps it, a double-click resets it.
    button(ButtonPress, PKNOB[2][0], PKNOB[2][1], Button4, 6000);
    EXPECT_EQ(p.core.value(P_BRIGHTNESS), 52);
    button(ButtonPress, PKNOB[2][0], PKNOB[2][1], Button1, 7000);
    button(ButtonRelease, PKNOB[2][0], PKNOB[2][1], Button1, 7050);
    button(ButtonPress, PKNOB[2][0], PKNOB[2][1], Button1, 7200);
    EXPECT_EQ(p.core.value(P_BRIGHTNESS), 50);

    // The plate the values describe is the one the editor draws and the worker gets.
    tick();
    EXPECT_TRUE(tarnel::samePlate(p.gui->plate, p.core.plate()));
    EXPECT_EQ(p.gui->plate.lx, 1.5);
    button(ButtonPress, (TAB_X[0][0] + TAB_X[0][1]) / 2, 30, Button1, 8000);
    EXPECT_EQ(p.gui->view, 0);
    EXPECT_EQ(hostErrors, 0);
}

// Studio's finer input: Shift for finer wheel and drag steps, the keys on the control
// under the pointer, a typed value, and the controls' own menu or the host's.
TEST_F(StudioXHost, finer_steps_keys_typed_values_and_menus) {
    open();
    shiftButton(1310, 128, Button4, 1000);  // Shift with the wheel on the mix: a tenth of a step
    EXPECT_EQ(p.core.value(P_MIX), 30.2);
    send(pointer::button(ButtonPress, 1310, 150, Button1, 2000), ButtonPressMask);
    move(1310, 100, ShiftMask);  // 50 units with Shift: 2 %
    move(1310, 50);              // 50 without: 20 %
    button(ButtonRelease, 1310, 50, Button1, 2100);
    EXPECT_NEAR(p.core.value(P_MIX), 52.2, 1e-9);
    flushed();

    move(760, 128);  // the keys step the control under the pointer
    key(XK_Up);
    EXPECT_EQ(p.core.value(P_DECAY), 2.06);
    key(XK_Page_Down);  // five steps
    EXPECT_EQ(p.core.value(P_DECAY), 1.78);
    key(XK_Up, ShiftMask);
    EXPECT_EQ(p.core.value(P_DECAY), 1.79);

    // Shift with a double-click on the output opens the text field; Enter sets the value
    // through the parameter's own parsing, Escape leaves it.
    button(ButtonPress, 1590, 128, Button1, 5000);
    button(ButtonRelease, 1590, 128, Button1, 5050);
    shiftButton(1590, 128, Button1, 5200);
    ASSERT_EQ(p.gui->editParam, P_OUTPUT);
    EXPECT_EQ(p.core.value(P_OUTPUT), 0.0) << "no reset with Shift";
    type("-6.5");
    key(XK_Return);
    EXPECT_EQ(p.gui->editParam, -1);
    EXPECT_EQ(p.core.value(P_OUTPUT), -6.5);
    button(ButtonPress, 1590, 128, Button1, 7000);
    button(ButtonRelease, 1590, 128, Button1, 7050);
    shiftButton(1590, 128, Button1, 7200);
    type("3");
    key(XK_Escape);
    EXPECT_EQ(p.core.value(P_OUTPUT), -6.5);
    flushed();

    // No context menu in this host: the editor's own popup. Copy the mix, paste it into
    // the output (held in its range).
    button(ButtonPress, 1310, 128, Button3);
    ASSERT_EQ(p.gui->menuParam, P_MIX);
    ASSERT_EQ(p.gui->menu.size(), 3u);
    button(ButtonPress, 1310 + 20, 128 + 40 * 1.5, Button1);  // the second entry: "Copy value"
    EXPECT_EQ(p.gui->menuParam, -1);
    button(ButtonPress, 1590, 128, Button3);
    button(ButtonPress, 1590 + 20, 128 + 40 * 2.5, Button1);  // the third: "Paste value"
    EXPECT_EQ(p.core.value(P_OUTPUT), 24.0);
    EXPECT_NE(flushed().find("b4 v4=24 e4"), std::string::npos);

    // A host with a context menu shows its own for the parameter, ours within it.
    fake.offerContextMenu = true;
    button(ButtonPress, 760, 128, Button3);
    EXPECT_EQ(p.gui->menuParam, -1);
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(fake.popups[0].kind, uint32_t(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
    EXPECT_EQ(fake.popups[0].id, clap_id(P_DECAY));
    fake.canPopup = false;  // one that cannot pop up here: ours again
    button(ButtonPress, 760, 128, Button3);
    EXPECT_EQ(p.gui->menuParam, P_DECAY);
}

// Tarnel 9 keeps its editor's input: no menu, no text field, a plain double-click reset
// even with Shift, whole wheel steps with Shift.
TEST_F(XHost, tarnel9_has_no_finer_input) {
    open();
    shiftButton(1310, 128, Button4, 1000);
    EXPECT_EQ(p.core.value(P_MIX), 32);
    button(ButtonPress, 1310, 128, Button3);
    EXPECT_EQ(p.gui->menuParam, -1);
    button(ButtonPress, 1310, 128, Button1, 3000);
    button(ButtonRelease, 1310, 128, Button1, 3050);
    shiftButton(1310, 128, Button1, 3200);
    EXPECT_EQ(p.gui->editParam, -1);
    EXPECT_EQ(p.core.value(P_MIX), 30);
}

// The host's indications reach the editor's rings: a mapping's colour over an
// automation's, cleared when the host clears them; ids it does not have are ignored.
TEST_F(StudioXHost, parameter_indications_colour_the_rings) {
    open();
    const clap_color_t red{255, 230, 20, 20}, blue{255, 20, 40, 230};
    EXT_PARAM_INDICATION.set_automation(plugin, P_MIX, CLAP_PARAM_INDICATION_AUTOMATION_PLAYING, &blue);
    EXPECT_EQ(p.gui->indication(P_MIX), 0xff1428e6u);
    EXT_PARAM_INDICATION.set_mapping(plugin, P_MIX, true, &red, "K1", "knob 1");
    EXPECT_EQ(p.gui->indication(P_MIX), 0xffe61414u);
    EXT_PARAM_INDICATION.set_mapping(plugin, P_MIX, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.gui->indication(P_MIX), 0xff1428e6u);
    EXT_PARAM_INDICATION.set_automation(plugin, P_MIX, CLAP_PARAM_INDICATION_AUTOMATION_NONE, &blue);
    EXPECT_EQ(p.gui->indication(P_MIX), 0u);
    EXT_PARAM_INDICATION.set_mapping(plugin, 99, true, &red, nullptr, nullptr);
    EXT_PARAM_INDICATION.set_automation(plugin, 999, 2, &red);
    for (int i = 0; i < ALL_PARAMS; ++i) EXPECT_EQ(p.gui->indication(i), 0u) << i;
}

// Two editors open in one process, redrawing frame after frame: the heap in use stays
// where it was. (Drawn through the X server, each frame of either one kept about 160
// bytes until the editor closed.)
TEST(PluginGui, two_editors_redrawing_keep_the_heap_flat) {
    FakeHost hosts[2];
    const clap_plugin_t* plugins[2] = {createInstance(&hosts[0].host, STUDIO_EDITION),
                                       createInstance(&hosts[1].host, CLASSIC_EDITION)};
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    for (const clap_plugin_t* p : plugins) {
        const Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(d, host);
        XSync(d, False);
        ASSERT_TRUE(EXT_GUI.create(p, "x11", false));
        clap_window_t w{"x11", {}};
        w.x11 = host;
        ASSERT_TRUE(EXT_GUI.set_parent(p, &w));
        ASSERT_TRUE(EXT_GUI.show(p));
    }
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k)
            for (const clap_plugin_t* p : plugins) {
                rec(p).core.setValue(P_MIX, double(k % 100));  // something to draw anew
                EXT_TIMER.on_timer(p, rec(p).timerId);
            }
    };
    frames(200);
    const struct mallinfo2 before = mallinfo2();
    frames(800);
    const struct mallinfo2 after = mallinfo2();
    const double grown = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
    EXPECT_LT(grown, 64 * 1024.0);
    for (const clap_plugin_t* p : plugins) {
        EXPECT_GE(rec(p).gui->framesPresented, 800);
        p->destroy(p);
    }
    XCloseDisplay(d);
}


// The editor's own edits undo and redo with Ctrl+Z and Ctrl+Shift+Z: a wheel step or a
// whole drag each, the host told as of any edit, at least 100 steps deep; host automation
// is not the editor's and stays.
TEST_F(StudioXHost, the_editors_edits_undo_and_redo) {
    using namespace tarnelgui;
    open();
    flushed();
    Time time = 10000;
    const Control& mix = *std::find_if(std::begin(CONTROLS), std::end(CONTROLS),
                                       [](const Control& c) { return c.kind == ControlKind::Knob && c.param == P_MIX; });
    auto now = [&] {  // the value once the host has taken the editor's edits
        flushed();
        return p.core.value(P_MIX);
    };
    move(mix.cx, mix.cy);
    std::vector<double> seen = {now()};
    for (int i = 0; i < 3; ++i) {
        button(ButtonPress, mix.cx, mix.cy, Button4, time += 1000);
        seen.push_back(now());
    }
    ASSERT_GT(seen[3], seen[0]);
    key(XK_z, ControlMask);
    EXPECT_EQ(now(), seen[2]);
    key(XK_z, ControlMask);
    EXPECT_EQ(now(), seen[1]);
    key(XK_z, ControlMask | ShiftMask);
    flushed();
    key(XK_z, ControlMask);
    key(XK_z, ControlMask | ShiftMask);
    EXPECT_EQ(flushed(), "b2 v2=" + std::to_string(int(seen[1])) + " e2 b2 v2=" + std::to_string(int(seen[2])) + " e2")
        << "the host hears of each, in a gesture";

    // A drag is one step, however far it went.
    button(ButtonPress, mix.cx, mix.cy, Button1, time += 1000);
    for (int dy = 10; dy <= 60; dy += 10) move(mix.cx, mix.cy - dy);
    button(ButtonRelease, mix.cx, mix.cy - 60, Button1, time += 1000);
    EXPECT_GT(now(), seen[2]);
    move(mix.cx, mix.cy);
    key(XK_z, ControlMask);
    EXPECT_EQ(now(), seen[2]);

    // Deep enough: 150 steps, 120 of them undone and redone.
    for (int i = 0; i < 150; ++i) key(i % 3 ? XK_Up : XK_Down);
    const double after = now();
    for (int i = 0; i < 120; ++i) key(XK_z, ControlMask);
    EXPECT_TRUE(p.gui->session->history.canUndo());
    for (int i = 0; i < 120; ++i) key(XK_z, ControlMask | ShiftMask);
    EXPECT_EQ(now(), after);
}

// Every control of Studio's editor through the editor's input, as a user reaches it: the
// pointer finds it; the wheel and the keys step what they step; a drag moves it inside a
// gesture; its own menu opens on it and resets it to its default.
TEST_F(StudioXHost, every_control_takes_its_input) {
    using namespace tarnelgui;
    open();
    flushed();
    Time time = 10000;
    for (const Control& c : CONTROLS) {
        if (c.kind == ControlKind::Tab || c.kind == ControlKind::Bar) continue;  // buttons with tests of their own
        SCOPED_TRACE(testing::Message() << "control " << c.id << " (" << PD[c.param].name << ")");
        const int view = c.view == PLATE_VIEW ? 1 : c.view == TONE_VIEW ? 2 : 0;
        if (p.gui->view != view) {  // the tab of its view
            button(ButtonPress, (TAB_X[view][0] + TAB_X[view][1]) / 2, 30, Button1, time += 1000);
            ASSERT_EQ(p.gui->view, view);
        }
        const auto [x, y] = placeOf(c);
        const bool steps = c.kind != ControlKind::Marker && c.kind != ControlKind::Edge;
        const double def = PD[c.param].def;

        move(x, y);
        EXPECT_EQ(p.gui->hover, c.id) << "the pointer finds it";

        // A control whose default is its top (the high cut's off) steps down first.
        const bool fromTop = def >= PD[c.param].max;
        const unsigned away = fromTop ? Button5 : Button4;
        if (steps && c.kind != ControlKind::Material) {  // a button takes no wheel
            button(ButtonPress, x, y, away, time += 1000);
            EXPECT_NE(p.core.value(c.param), def) << "a wheel step";
            EXPECT_EQ(p.core.value(c.param) > def, !fromTop);
        }
        if (steps) {
            const double before = p.core.value(c.param);
            key(fromTop ? XK_Down : XK_Up);
            const double moved = p.core.value(c.param);
            EXPECT_NE(moved, before) << "a key steps it";
            key(fromTop ? XK_Up : XK_Down);
            EXPECT_NE(p.core.value(c.param), moved) << "and back";
        }
        if (c.kind != ControlKind::Switch && c.kind != ControlKind::Material) {
            flushed();
            button(ButtonPress, x, y, Button1, time += 1000);
            const double dx = c.kind == ControlKind::Marker || c.kind == ControlKind::Edge ? -60 : 0;
            move(x + dx, y - 60);
            button(ButtonRelease, x + dx, y - 60, Button1, time += 1000);
            const std::string drag = flushed();
            const std::string id = std::to_string(c.param);
            EXPECT_EQ(drag.substr(0, id.size() + 2), "b" + id + " ") << drag;
            EXPECT_EQ(drag.substr(drag.size() - id.size() - 2), " e" + id) << drag;
        }
        if (c.kind == ControlKind::Material) {
            button(ButtonPress, x, y, Button1, time += 1000);
            EXPECT_EQ(p.core.value(c.param), c.value) << "a click picks it";
        }
        if (c.kind == ControlKind::Knob || c.kind == ControlKind::PlateKnob) {  // a double-click: its default
            button(ButtonPress, x, y, away, time += 1000);
            ASSERT_NE(p.core.value(c.param), def);
            button(ButtonPress, x, y, Button1, time += 1000);
            button(ButtonRelease, x, y, Button1, time + 10);
            button(ButtonPress, x, y, Button1, time += 200);
            EXPECT_EQ(p.core.value(c.param), def) << "a double-click sets its default";
            button(ButtonPress, x, y, away, time += 1000);  // away again, for its menu
        }

        if (steps) {  // its own menu, then its first entry: "Reset to default"
            button(ButtonPress, x, y, Button3, time += 1000);
            ASSERT_EQ(p.gui->menuParam, c.param);
            button(ButtonPress, p.gui->menuX + 20, p.gui->menuY + 20, Button1, time += 1000);
            EXPECT_EQ(p.core.value(c.param), def) << "reset by its menu";
        } else {  // a marker or an edge: back where it was, for the next control
            p.core.setValue(c.param, def);
            if (c.paramY >= 0) p.core.setValue(c.paramY, PD[c.paramY].def);
            tick();
        }
    }
    EXPECT_EQ(hostErrors, 0);
}
