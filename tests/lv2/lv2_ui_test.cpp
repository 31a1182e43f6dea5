// The LV2 editor through its descriptor, as a host embeds it: in a parent window, idled,
// resized, moved by port events, writing values framed by touch gestures.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <string>
#include <vector>

#include "lv2_ports.h"
#include "pointer_events.h"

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
        desc = entry(0);
        ASSERT_NE(desc, nullptr);
        EXPECT_STREQ(desc->URI, TARNEL_LV2_UI_URI);
        EXPECT_EQ(entry(1), nullptr);
        const LV2_Feature parentF{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parent))};
        const LV2_Feature touchF{LV2_UI__touch, &touch};
        const LV2_Feature resizeF{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&parentF, &touchF, &resizeF, nullptr};
        LV2UI_Widget w = nullptr;
        ui = desc->instantiate(desc, TARNEL_LV2_URI, TARNEL_LV2_DIR, writeFn, &rec, &w, features);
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
    void button(int type, double px, double py, unsigned b, bool expectWrite) {
        send(pointer::button(type, px, py, b, 1000), type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
             expectWrite);
    }
    void move(double px, double py) { send(pointer::motion(px, py), PointerMotionMask, true); }
};

}  // namespace

TEST_F(UiHost, embeds_in_the_parent_and_resizes_within_the_limits) {
    EXPECT_EQ(rec.width, 1400);
    EXPECT_EQ(rec.height, 600);
    Window root, parentOf, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(d, widget, &root, &parentOf, &children, &n));
    if (children) XFree(children);
    EXPECT_EQ(parentOf, parent);

    auto* r = static_cast<const LV2UI_Resize*>(desc->extension_data(LV2_UI__resize));
    ASSERT_NE(r, nullptr);
    for (auto [asked, width] : std::vector<std::pair<int, unsigned>>{{1000, 1000}, {300, 700}, {9000, 2600}}) {
        EXPECT_EQ(r->ui_resize(ui, asked, 400), 0);
        idle->idle(ui);
        int x, y;
        unsigned w, h, border, depth;
        XGetGeometry(d, widget, &root, &x, &y, &w, &h, &border, &depth);
        EXPECT_EQ(w, width) << asked;
        EXPECT_EQ(h, unsigned(std::lround(width * 856.6666666666666 / 2000))) << asked;
    }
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
