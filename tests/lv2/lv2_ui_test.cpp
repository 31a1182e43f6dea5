// The LV2 editor through its descriptor, as a host embeds it: in a parent window, idled,
// resized, moved by port events, writing values framed by touch gestures.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "lv2_ports.h"
#include "panel_fit.h"
#include "pointer_events.h"
#include "screen_dpi.h"
#include "plate_page.h"
#include "preset_bar.h"

namespace {

struct Record {
    std::string log;  // "t4+ w4=2.06 t4-" for touch begin, write, touch end
    int width = 0, height = 0;
};

void writeFn(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    auto* r = static_cast<Record*>(const_cast<void*>(c));
    if (format != 0 || size != sizeof(float)) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, " w%u=%g", port, double(*static_cast<const float*>(buffer)));
    r->log += buf;
}
void touchFn(LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
    static_cast<Record*>(h)->log += " t" + std::to_string(port) + (grabbed ? "+" : "-");
}
int resizeFn(LV2UI_Feature_Handle h, int w, int hh) {
    static_cast<Record*>(h)->width = w;
    static_cast<Record*>(h)->height = hh;
    return 0;
}

struct UiHost : ::testing::Test {
    // The edition whose editor is opened: its descriptor's index, and the plug-in's URI.
    uint32_t editionIndex = 0;
    const char* pluginUri = TARNEL_LV2_URI;
    Display* d = XOpenDisplay(nullptr);
    Window parent = 0;
    void* lib = nullptr;
    const LV2UI_Descriptor* desc = nullptr;
    LV2UI_Handle ui = nullptr;
    Window widget = 0;
    Record rec;
    LV2UI_Touch touch{&rec, touchFn};
    LV2UI_Resize resize{&rec, resizeFn};
    const LV2UI_Idle_Interface* idle = nullptr;

    void SetUp() override {
        ASSERT_NE(d, nullptr) << "no X server (run under xvfb-run)";
        parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(d, parent);
        XSync(d, False);
        lib = dlopen(TARNEL_LV2_DIR "/Tarnel9.lv2/tarnel9_ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(lib, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        desc = entry(editionIndex);
        ASSERT_NE(desc, nullptr);
        EXPECT_STREQ(entry(0)->URI, TARNEL_LV2_UI_URI);
        EXPECT_STREQ(entry(1)->URI, TARNEL_LV2_MONO_UI_URI);
        EXPECT_STREQ(entry(2)->URI, TARNEL_LV2_STUDIO_UI_URI);
        EXPECT_STREQ(entry(3)->URI, TARNEL_LV2_STUDIO_MONO_UI_URI);
        EXPECT_EQ(entry(4), nullptr);
        const LV2_Feature parentF{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parent))};
        const LV2_Feature touchF{LV2_UI__touch, &touch};
        const LV2_Feature resizeF{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&parentF, &touchF, &resizeF, nullptr};
        LV2UI_Widget w = nullptr;
        ui = desc->instantiate(desc, pluginUri, TARNEL_LV2_DIR, writeFn, &rec, &w, features);
        ASSERT_NE(ui, nullptr);
        widget = Window(reinterpret_cast<uintptr_t>(w));
        idle = static_cast<const LV2UI_Idle_Interface*>(desc->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->idle(ui), 0);
    }
    void TearDown() override {
        if (ui) desc->cleanup(ui);
        // The library stays loaded, as hosts keep it: cairo's and fontconfig's process-wide
        // caches inside it are then still known to the leak checker's suppressions.
        if (d) XCloseDisplay(d);
    }

    void portEvent(uint32_t port, float v) { desc->port_event(ui, port, sizeof v, 0, &v); }
    // Sends a pointer event to the editor and idles it until the log grows (the editor
    // reads its own connection; each round trip here gives the server time to deliver).
    void send(XEvent ev, long mask, bool expectWrite) {
        ev.xany.window = widget;
        ev.xany.display = d;
        const size_t before = rec.log.size();
        XSendEvent(d, widget, False, mask, &ev);
        XSync(d, False);
        for (int i = 0; i < 1000 && (i == 0 || (expectWrite && rec.log.size() == before)); ++i) {
            idle->idle(ui);
            XSync(d, False);
        }
    }
    // Positions in panel units; the editor is 1400 pixels wide.
    void button(int type, double px, double py, unsigned b, bool expectWrite, const pointer::Place& at = {}) {
        send(pointer::button(type, px, py, b, 1000, at), type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
             expectWrite);
    }
    void move(double px, double py) { send(pointer::motion(px, py), PointerMotionMask, true); }
};

}  // namespace

TEST_F(UiHost, embeds_in_the_parent_and_draws_the_panel_at_any_size_it_is_given) {
    EXPECT_EQ(rec.width, 1400);
    EXPECT_EQ(rec.height, 600);
    Window root, parentOf, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(d, widget, &root, &parentOf, &children, &n));
    if (children) XFree(children);
    EXPECT_EQ(parentOf, parent);

    // Through the resize interface, or by resizing the host's window (as toolkits do):
    // the editor takes the size and fits the panel in it, below the minimum too.
    auto* r = static_cast<const LV2UI_Resize*>(desc->extension_data(LV2_UI__resize));
    ASSERT_NE(r, nullptr);
    struct Case {
        int w, h;
        bool throughParent;
    } cases[] = {{1540, 660, true}, {2000, 857, true}, {1000, 600, true}, {500, 214, true},
                 {1400, 300, false}, {1066, 622, false}, {2900, 400, false}};
    // Idles the editor until its window has the size and the panel fits it: "" then, or
    // what is still wrong after 200 rounds.
    auto panelAfterIdle = [&](int cw, int ch) {
        std::string wrong = "not drawn";
        for (int i = 0; i < 200 && !wrong.empty(); ++i) {
            idle->idle(ui);
            XSync(d, False);
            int x, y;
            unsigned w, h, border, depth;
            XGetGeometry(d, widget, &root, &x, &y, &w, &h, &border, &depth);
            wrong = w == unsigned(cw) && h == unsigned(ch) ? panelfit::check(d, widget, cw, ch) : "window not resized";
        }
        return wrong;
    };
    float decay = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.throughParent ? " (parent)" : ""));
        XResizeWindow(d, parent, unsigned(c.w), unsigned(c.h));
        XSync(d, False);
        if (!c.throughParent) {
            EXPECT_EQ(r->ui_resize(ui, c.w, c.h), 0);  // as hosts that tell the editor
        }
        EXPECT_EQ(panelAfterIdle(c.w, c.h), "");
        // A wheel step on the decay knob, where the panel now has it.
        rec.log.clear();
        button(ButtonPress, 760, 128, Button4, true, panelfit::expected(c.w, c.h).place());
        char expect[64];
        decay = std::round((decay + 0.056f) * 100) / 100;
        std::snprintf(expect, sizeof expect, " t4+ w4=%g t4-", double(decay));
        EXPECT_EQ(rec.log, expect);
    }
    // Two resizes of the host's window before the editor's next idle: the last one holds.
    XResizeWindow(d, parent, 200, 200);
    XResizeWindow(d, parent, 1500, 640);
    XSync(d, False);
    EXPECT_EQ(panelAfterIdle(1500, 640), "");
}

// The opening size a new editor asks for, with the features given besides the parent (a
// window of a few pixels, or of the size given).
std::pair<int, int> openingSize(Display* d, const LV2UI_Descriptor* desc, const std::vector<const LV2_Feature*>& extra,
                                unsigned parentW = 10, unsigned parentH = 10) {
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, parentW, parentH, 0, 0, 0);
    XSync(d, False);
    Record r;
    LV2UI_Resize resize{&r, resizeFn};
    const LV2_Feature parentF{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parent))};
    const LV2_Feature resizeF{LV2_UI__resize, &resize};
    std::vector<const LV2_Feature*> features = {&parentF, &resizeF};
    features.insert(features.end(), extra.begin(), extra.end());
    features.push_back(nullptr);
    LV2UI_Widget w = nullptr;
    LV2UI_Handle ui = desc->instantiate(desc, TARNEL_LV2_URI, TARNEL_LV2_DIR, writeFn, &r, &w, features.data());
    EXPECT_NE(ui, nullptr);
    // The size it tells the host is the size its window has.
    Window root = 0;
    int x = 0, y = 0;
    unsigned ww = 0, wh = 0, border = 0, depth = 0;
    XGetGeometry(d, Window(reinterpret_cast<uintptr_t>(w)), &root, &x, &y, &ww, &wh, &border, &depth);
    EXPECT_EQ(std::make_pair(int(ww), int(wh)), std::make_pair(r.width, r.height));
    if (ui) desc->cleanup(ui);
    XDestroyWindow(d, parent);
    XSync(d, False);
    return {r.width, r.height};
}

TEST_F(UiHost, the_opening_size_follows_the_screen_and_the_host_scale) {
    {
        ScreenDpi dpi(d, 192);  // a desktop at 200 %: 2800 wide, within the limits 2600
        EXPECT_EQ(openingSize(d, desc, {}), std::make_pair(2600, 1114));
    }
    // The host's scale factor, through its options, wins over the screen's.
    std::vector<std::string> uris;
    LV2_URID_Map map{&uris, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto& v = *static_cast<std::vector<std::string>*>(h);
                         for (size_t i = 0; i < v.size(); ++i)
                             if (v[i] == uri) return LV2_URID(i + 1);
                         v.push_back(uri);
                         return LV2_URID(v.size());
                     }};
    const float scale = 1.5f;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map.map(map.handle, LV2_UI__scaleFactor), sizeof scale,
         map.map(map.handle, LV2_ATOM__Float), &scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapF{LV2_URID__map, &map};
    const LV2_Feature optionsF{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    ScreenDpi dpi(d, 96);
    EXPECT_EQ(openingSize(d, desc, {&mapF, &optionsF}), std::make_pair(2100, 900));
    EXPECT_EQ(openingSize(d, desc, {}), std::make_pair(1400, 600));
    // A toolkit's placeholder (jalv.qt5 opens its window at 700 x 480) is no size the host
    // chose: the editor opens at its own. A window sized for the editor is taken.
    EXPECT_EQ(openingSize(d, desc, {}, 700, 480), std::make_pair(1400, 600));
    EXPECT_EQ(openingSize(d, desc, {}, 1540, 660), std::make_pair(1540, 660));
    WorkArea area(d, 1280, 1024);  // a 1280-pixel screen: all of the editor shows
    EXPECT_EQ(openingSize(d, desc, {}), std::make_pair(1240, 531));
}

TEST_F(UiHost, port_events_move_the_knobs_and_drags_write_framed_by_touch) {
    // The decay arrives from the host: a wheel step over its knob starts from there.
    portEvent(PORT_PARAM0, 3.0f);
    portEvent(PORT_PLATE_DECAY, 3.0f);
    idle->idle(ui);
    button(ButtonPress, 760, 128, Button4, true);
    EXPECT_EQ(rec.log, " t4+ w4=3.06 t4-");

    // Mix from 30 %: dragged up by 100 panel units.
    rec.log.clear();
    button(ButtonPress, 1310, 150, Button1, false);
    move(1310, 100);
    move(1310, 50);
    button(ButtonRelease, 1310, 50, Button1, true);
    EXPECT_EQ(rec.log, " t6+ w6=50 w6=70 t6-");
}

// The window's pixels, row by row.
std::vector<unsigned long> pixels(Display* d, Window w, int width, int height) {
    std::vector<unsigned long> out;
    XImage* img = XGetImage(d, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(XGetPixel(img, x, y));
    XDestroyImage(img);
    return out;
}

// A designed plate may ring out faster than the shortest decay setting: the meter and the
// plate line show the decay the plug-in reports, below 1 s too.
TEST_F(UiHost, a_plate_decay_below_a_second_is_shown) {
    // The needle moves a fifth of the way each idle and snaps on within 0.002 s: after 60
    // idles it rests wherever it started.
    auto settled = [&] {
        for (int i = 0; i < 60; ++i) {
            idle->idle(ui);
            XSync(d, False);
        }
        return pixels(d, widget, 1400, 600);
    };
    portEvent(PORT_PLATE_DECAY, 2.0f);  // the decay setting's own 2 s
    const std::vector<unsigned long> atSetting = settled();
    portEvent(PORT_PLATE_DECAY, 0.98f);  // 0.5 mm aluminium, say
    EXPECT_NE(settled(), atSetting);
    portEvent(PORT_PLATE_DECAY, 2.0f);
    EXPECT_EQ(settled(), atSetting);
}

// The finer input reaches LV2 hosts too: Shift with the wheel a tenth of a step; the
// pre-delay's wheel leaves 0 ms; the control's own menu resets a value.
TEST_F(UiHost, shift_steps_the_visible_wheel_step_and_the_menu) {
    send(pointer::button(ButtonPress, 1310, 128, Button4, 1000, {}, ShiftMask), ButtonPressMask, true);
    EXPECT_EQ(rec.log, " t6+ w6=30.2 t6-");
    rec.log.clear();
    button(ButtonPress, 1450, 128, Button4, true);
    EXPECT_EQ(rec.log, " t7+ w7=1 t7-");
    rec.log.clear();
    button(ButtonPress, 1310, 128, Button3, false);  // the menu, then its first entry
    button(ButtonPress, 1330, 128 + 20, Button1, true);
    EXPECT_EQ(rec.log, " t6+ w6=30 t6-");
}

struct StudioUiHost : UiHost {
    StudioUiHost() {
        editionIndex = 2;
        pluginUri = TARNEL_LV2_STUDIO_URI;
    }
};

// The Studio edition's editor has the plate view: its material buttons and knobs write
// the plate's ports, framed by touch, and the plate's port events move them.
TEST_F(StudioUiHost, the_plate_view_writes_the_plates_ports) {
    using namespace tarnelgui;
    button(ButtonPress, (TAB_X[1][0] + TAB_X[1][1]) / 2, 30, Button1, false);  // the PLATE tab
    rec.log.clear();
    button(ButtonPress, MAT_X0 + 2 * (MAT_W + MAT_GAP) + 20, (MAT_Y0 + MAT_Y1) / 2, Button1, true);  // brass
    EXPECT_EQ(rec.log, " t15+ w15=2 t15-");

    portEvent(paramPort(P_BRIGHTNESS), 60);  // from the host: the wheel starts from there
    idle->idle(ui);
    rec.log.clear();
    button(ButtonPress, PKNOB[2][0], PKNOB[2][1], Button4, true);
    EXPECT_EQ(rec.log, " t26+ w26=62 t26-");
}

// Every control of the Studio edition's editor through the LV2 UI: the wheel and the keys
// write its port framed by touch, a drag writes it inside one touch, a material's click
// picks it, and its own menu resets it to its default.
TEST_F(StudioUiHost, every_control_writes_its_port) {
    using namespace tarnelgui;
    const double k = plateScale(PD[P_LENGTH].def, PD[P_WIDTH].def);
    const double w = PD[P_LENGTH].def * k, h = PD[P_WIDTH].def * k;
    int shown = 0;
    for (const Control& c : CONTROLS) {
        if (c.kind == ControlKind::Tab || c.kind == ControlKind::Bar) continue;  // buttons with tests of their own
        SCOPED_TRACE(testing::Message() << "control " << c.id << " (" << PD[c.param].name << ")");
        const int view = c.view == PLATE_VIEW ? 1 : c.view == TONE_VIEW ? 2 : 0;
        if (view != shown) {
            button(ButtonPress, (TAB_X[view][0] + TAB_X[view][1]) / 2, 30, Button1, false);
            shown = view;
        }
        double x = c.cx, y = c.cy;
        if (c.kind == ControlKind::Material) x = (c.x0 + c.x1) / 2, y = (c.y0 + c.y1) / 2;
        if (c.kind == ControlKind::Marker) x = PLATE_X0 + PD[c.param].def * w, y = PLATE_Y0 + PD[c.paramY].def * h;
        if (c.kind == ControlKind::Edge)
            x = c.param == P_LENGTH ? PLATE_X0 + w : PLATE_X0 + w / 2, y = c.param == P_LENGTH ? PLATE_Y0 + h / 2 : PLATE_Y0 + h;
        const std::string port = std::to_string(paramPort(c.param));
        const std::string begin = " t" + port + "+", end = " t" + port + "-";
        auto framed = [&](const std::string& what) {
            EXPECT_EQ(rec.log.substr(0, begin.size()), begin) << what << ":" << rec.log;
            EXPECT_NE(rec.log.find(" w" + port + "="), std::string::npos) << what << ":" << rec.log;
            EXPECT_EQ(rec.log.size() >= end.size() ? rec.log.substr(rec.log.size() - end.size()) : "", end)
                << what << ":" << rec.log;
            rec.log.clear();
        };
        rec.log.clear();
        if (c.kind == ControlKind::Knob || c.kind == ControlKind::Switch || c.kind == ControlKind::PlateKnob) {
            button(ButtonPress, x, y, Button4, true);
            framed("the wheel");
        }
        if (c.kind != ControlKind::Marker && c.kind != ControlKind::Edge) {
            send(pointer::motion(x, y), PointerMotionMask, false);  // the keys go to the control under the pointer
            XEvent up{};
            up.xkey.type = KeyPress;
            up.xkey.keycode = XKeysymToKeycode(d, XK_Up);
            up.xkey.same_screen = True;
            send(up, KeyPressMask, true);
            framed("a key");
        }
        if (c.kind == ControlKind::Material) {
            button(ButtonPress, x, y, Button1, true);
            framed("a click");
        } else if (c.kind != ControlKind::Switch) {
            button(ButtonPress, x, y, Button1, false);
            const double dx = c.kind == ControlKind::Marker || c.kind == ControlKind::Edge ? -60 : 0;
            move(x + dx, y - 60);
            button(ButtonRelease, x + dx, y - 60, Button1, true);
            framed("a drag");
        }
        if (c.kind == ControlKind::Knob || c.kind == ControlKind::PlateKnob) {  // a double-click: its default
            const Time t = Time(100000 + 1000 * c.id);
            send(pointer::button(ButtonPress, x, y, Button1, t), ButtonPressMask, false);
            send(pointer::button(ButtonRelease, x, y, Button1, t + 10), ButtonReleaseMask, false);
            rec.log.clear();
            send(pointer::button(ButtonPress, x, y, Button1, t + 200), ButtonPressMask, true);
            char def[32];
            std::snprintf(def, sizeof def, "%g", double(float(PD[c.param].def)));
            EXPECT_NE(rec.log.find(" w" + port + "=" + def), std::string::npos) << "a double-click: " << rec.log;
            rec.log.clear();
            button(ButtonPress, x, y, Button4, true);  // away again, for its menu
            rec.log.clear();
        }
        if (c.kind == ControlKind::Marker || c.kind == ControlKind::Edge) {
            portEvent(paramPort(c.param), float(PD[c.param].def));  // back, from the host
            if (c.paramY >= 0) portEvent(paramPort(c.paramY), float(PD[c.paramY].def));
            idle->idle(ui);
            continue;
        }
        button(ButtonPress, x, y, Button3, false);  // its own menu, then "Reset to default"
        button(ButtonPress, x + 20, y + 20, Button1, true);
        char reset[32];
        std::snprintf(reset, sizeof reset, "%g", double(float(PD[c.param].def)));
        EXPECT_NE(rec.log.find(" w" + port + "=" + reset), std::string::npos) << rec.log;
        framed("its menu");
    }
}

// The Studio edition's preset bar in an LV2 host: a preset's values go to the host's ports,
// each framed by touch; the host's echo of them, as floats, leaves the preset unmarked;
// undo writes the values before it back.
TEST_F(StudioUiHost, the_preset_bar_writes_a_presets_ports) {
    using namespace tarnelgui;
    auto at = [](BarButton b) { return BAR_PANEL_X + (BAR_X[b][0] + BAR_X[b][1]) / 2; };
    const double y = BAR_PANEL_Y + BAR_H / 2;
    rec.log.clear();
    button(ButtonPress, at(BAR_NEXT), y, Button1, true);  // from no preset: the first, the vocal plate
    const std::string decay = std::to_string(paramPort(P_DECAY)), mix = std::to_string(paramPort(P_MIX));
    EXPECT_NE(rec.log.find(" t" + decay + "+ w" + decay + "=2.2 t" + decay + "-"), std::string::npos) << rec.log;
    EXPECT_EQ(rec.log.find(" w" + mix + "="), std::string::npos) << "the mix is the session's";

    // The host sends every value back as it stores it.
    auto echo = [&] {
        for (size_t w = rec.log.find(" w"); w != std::string::npos; w = rec.log.find(" w", w + 1)) {
            const size_t eq = rec.log.find('=', w);
            portEvent(uint32_t(std::stoul(rec.log.substr(w + 2, eq - w - 2))), std::stof(rec.log.substr(eq + 1)));
        }
        rec.log.clear();
    };
    // The name box's pixels (the window is 1400 wide: 0.7 pixels a panel unit).
    const int x0 = int((BAR_PANEL_X + BAR_X[BAR_NAME][0]) * 0.7) + 4, x1 = int((BAR_PANEL_X + BAR_X[BAR_NAME][1]) * 0.7) - 4;
    auto mark = [&] {
        for (int i = 0; i < 5; ++i) {
            idle->idle(ui);
            XSync(d, False);
        }
        const std::vector<unsigned long> all = pixels(d, widget, 1400, 600);
        std::vector<unsigned long> box;
        for (int py = int(BAR_PANEL_Y * 0.7) + 4; py < int((BAR_PANEL_Y + BAR_H) * 0.7) - 4; ++py)
            for (int px = x0; px < x1; ++px) box.push_back(all[size_t(py) * 1400 + size_t(px)]);
        return box;
    };
    const std::vector<unsigned long> unmarked = mark();
    echo();
    EXPECT_EQ(mark(), unmarked) << "no edited mark from the host's floats";
    button(ButtonPress, 760, 128, Button4, true);  // the decay knob: edited
    echo();
    EXPECT_NE(mark(), unmarked);

    button(ButtonPress, at(BAR_UNDO), y, Button1, true);
    EXPECT_EQ(rec.log, " t" + decay + "+ w" + decay + "=2.2 t" + decay + "-");
    echo();
    button(ButtonPress, at(BAR_UNDO), y, Button1, true);
    EXPECT_NE(rec.log.find(" w" + decay + "=2 "), std::string::npos) << rec.log;
}
