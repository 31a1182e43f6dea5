// Frames drawn into an image surface, checked by their pixels and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "comma_locale.h"
#include "gui.h"
#include "gui_host.h"
#include "layout.h"
#include "materials.h"
#include "plate_page.h"

using namespace tarnelgui;

namespace {

struct Frame : ::testing::Test {
    // The five, then Studio's plate at its defaults.
    double values[17] = {2.0, 0.0, 30.0, 0.0, 0.0, 0, 2, 1, 0.5, 700, 0.52, 0.53, 0.3, 0.62, 0.74, 0.38, 50};
    Gui g;
    cairo_surface_t* img = nullptr;

    Frame() {
        g.getValue = [this](int i) { return values[i]; };
        g.statusLine = [] { return std::string("CPU 0.5 % of one core \u00b7 48000 Hz"); };
        g.loadPanel();
    }
    ~Frame() override {
        if (img) cairo_surface_destroy(img);
        if (g.panelCache) cairo_surface_destroy(g.panelCache);
    }

    void draw(int width = 2000) {
        g.width = width;
        if (img) cairo_surface_destroy(img);
        img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, int(std::ceil(width * HEIGHT_PER_2000 / 2000)));
        cairo_t* cr = cairo_create(img);
        g.drawTo(cr);
        cairo_destroy(cr);
        cairo_surface_flush(img);
    }

    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t at(double x, double y) const {
        const unsigned char* d = cairo_image_surface_get_data(img);
        const int stride = cairo_image_surface_get_stride(img);
        return *reinterpret_cast<const uint32_t*>(d + int(y) * stride + 4 * int(x)) & 0xffffff;
    }

    // Whether the pixel at angle `deg` (clockwise from up), radius r around (cx, cy) in
    // panel units of a 2000-wide frame has colour `want` (within a small tolerance).
    bool colourAt(double cx, double cy, double deg, double r, uint32_t want) const {
        const double a = deg * M_PI / 180;
        const uint32_t c = at(cx + r * std::sin(a), cy - r * std::cos(a));
        auto close = [](int x, int y) { return std::abs(x - y) <= 12; };
        return close(int(c >> 16), int(want >> 16)) && close(int((c >> 8) & 255), int((want >> 8) & 255)) &&
               close(int(c & 255), int(want & 255));
    }
};

using GermanEditor = testlocale::GermanLocale;

constexpr uint32_t POINTER = 0xf0f0ea, LAMP_ON = 0xff8a3a, LAMP_OFF = 0x60321e, CURVE = 0x4da3ff;

}  // namespace

TEST_F(Frame, panel_artwork_decodes_to_the_panel_band) {
    ASSERT_NE(g.panelImage, nullptr);
    // Drawn for the largest editor, 2600 pixels wide: no size shows it enlarged.
    EXPECT_EQ(cairo_image_surface_get_width(g.panelImage), 2600);
    EXPECT_EQ(cairo_image_surface_get_height(g.panelImage), 312);
    draw();
    // At 2000 pixels the graph band starts at y = 240; above it the light front plate.
    EXPECT_GT(at(1700, 40) & 0xff, 0xa0u);
    EXPECT_EQ(at(600, 242), 0x191b1fu);
}

TEST_F(Frame, knob_pointers_sit_at_their_values) {
    struct Case {
        int param;
        double value;
        int knob;
        double angle;
    } cases[] = {
        {2, 30, 1, -60}, {0, 2.0, 0, -42.857}, {4, 0, 3, 0}, {3, 0, 2, -150}, {3, 200, 2, 150}, {0, 3.8, 0, 150},
    };
    for (const Case& c : cases) {
        values[c.param] = c.value;
        draw();
        const double x = TLKNOB[c.knob][0], y = TLKNOB[c.knob][1], r = TLKNOB[c.knob][2];
        EXPECT_TRUE(colourAt(x, y, c.angle, 0.4 * r, POINTER)) << c.param << " = " << c.value;
        EXPECT_FALSE(colourAt(x, y, c.angle + 90, 0.4 * r, POINTER)) << c.param << " = " << c.value;
    }
}

TEST_F(Frame, switch_lamp_and_meter) {
    for (auto [value, angle] : {std::pair{0.0, -45.0}, {3.0, 45.0}, {1.4, -15.0}, {2.0, 15.0}}) {
        values[1] = value;
        draw();
        EXPECT_TRUE(colourAt(SWITCH_X, SWITCH_Y, angle, 15, POINTER)) << value;
        EXPECT_FALSE(colourAt(SWITCH_X, SWITCH_Y, -angle, 15, POINTER)) << value;
    }
    g.damperMoving = false;
    draw();
    EXPECT_TRUE(colourAt(LAMP_X, LAMP_Y, 0, 0, LAMP_OFF));
    g.damperMoving = true;
    draw();
    EXPECT_TRUE(colourAt(LAMP_X, LAMP_Y, 0, 0, LAMP_ON));  // under the glow

    g.needleDecay = 1.0;  // the needle at -50 degrees
    draw();
    EXPECT_TRUE(colourAt(METER_X, METER_Y, -50, 80, 0x141414));
    g.needleDecay = 0.5;  // clamped at 0.9 s: about -53.3 degrees
    draw();
    EXPECT_TRUE(colourAt(METER_X, METER_Y, meterAngle(0.9), 80, 0x141414));
    EXPECT_NEAR(meterAngle(0.5), -53.333, 1e-3);
    EXPECT_NEAR(meterAngle(3.8), 43.333, 1e-3);
}

TEST_F(Frame, curve_passes_the_plate_decay_at_500_Hz) {
    for (double decay : {1.0, 2.0, 3.8}) {
        g.plateDecay = values[0] = decay;
        draw(1200);  // graph units are pixels at this width
        const double x = 58 + std::log(500.0 / 20) * 1124 / 6.907755278982137;
        const double y = 260 - std::log(decay / 0.1) * 230 / 5.298317366548036;
        const double top = 240 * 1200 / 2000.0 + 70;
        EXPECT_EQ(at(x, top + y), CURVE) << decay;
        EXPECT_NE(at(x, top + y - 12), CURVE) << decay;
    }
    EXPECT_NEAR(260 - std::log(1 / 0.1) * 230 / 5.298317366548036, 160.04476237449845, 1e-9);
}

TEST_F(Frame, plate_line_and_readouts) {
    struct Case {
        double decay;
        const char* line;
    } cases[] = {
        {2.0, "PLATE NOW  RT60 3.80 s at 125 Hz \u00b7 2.00 s at 500 Hz \u00b7 1.25 s at 2 kHz \u00b7 0.55 s at 8 kHz"},
        {1.0, "PLATE NOW  RT60 1.95 s at 125 Hz \u00b7 1.00 s at 500 Hz \u00b7 0.56 s at 2 kHz \u00b7 0.26 s at 8 kHz"},
        {3.8, "PLATE NOW  RT60 6.90 s at 125 Hz \u00b7 3.80 s at 500 Hz \u00b7 3.09 s at 2 kHz \u00b7 1.15 s at 8 kHz"},
    };
    for (const Case& c : cases) {
        g.plateDecay = c.decay;
        g.damperMoving = false;
        EXPECT_EQ(g.plateLine(), c.line);
        g.damperMoving = true;
        EXPECT_EQ(g.plateLine(), std::string(c.line) + "   \u00b7   damper moving");
    }
    EXPECT_EQ(g.readoutText(), "");
    g.readout = true;
    g.hover = Gui::SWITCH;
    values[1] = 2;
    EXPECT_EQ(g.readoutText(), "BASS CUT 2 (high-pass 200 Hz)");
    g.hover = 1;
    EXPECT_EQ(g.readoutText(), "MIX 30 % reverb (dry 70 %)");
    g.dragKnob = 0;  // a drag wins over the hover
    EXPECT_EQ(g.readoutText(), "DECAY 2.00 s at 500 Hz (damper plate; low 3.8 s at 125 Hz, high 0.90 s at 4 kHz)");
    g.dragKnob = 3;
    values[4] = -3.5;
    EXPECT_EQ(g.readoutText(), "OUTPUT -3.5 dB");
}

// Columns of the top line (graph units 6 .. 26 below the band's top) holding amber ink
// (the readout) and grey ink (version and status), as two masks over x.
struct TopLineInk {
    std::vector<bool> amber, grey;
};

TEST_F(Frame, readout_never_runs_into_the_status_line) {
    const char* const statuses[] = {
        "CPU 0.0 % of one core \u00b7 48000 Hz \u00b7 idle (silent input)",
        "CPU 12.3 % of one core \u00b7 192000 Hz",
        "CPU 100.0 % of one core \u00b7 44100 Hz \u00b7 idle (silent input) \u00b7 a status far longer than any the "
        "plug-in writes, to leave the readout no room at all",
    };
    std::string status;
    g.statusLine = [&status] { return status; };
    g.readout = true;
    values[0] = 3.8;
    for (int width : {700, 1400, 2600}) {
        for (const char* st : statuses) {
            status = st;
            for (int control : {0, 1, 2, 3, Gui::SWITCH}) {
                g.hover = control;
                draw(width);
                const double k = width / GRAPH_W, top = PANEL_H * width / PANEL_W;
                TopLineInk ink{std::vector<bool>(size_t(width)), std::vector<bool>(size_t(width))};
                for (int y = int(top + 6 * k); y < int(top + 26 * k); ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint32_t c = at(x, y);
                        const int r = int(c >> 16), gr = int((c >> 8) & 255), b = int(c & 255);
                        if (r - b > 60) ink.amber[size_t(x)] = true;
                        if (r > 70 && std::abs(r - b) < 20 && std::abs(r - gr) < 12) ink.grey[size_t(x)] = true;
                    }
                int first = -1, last = -1;
                for (int x = 0; x < width; ++x)
                    if (ink.amber[size_t(x)]) (first < 0 ? first : last) = x, last = x;
                ASSERT_GE(first, 0) << "no readout drawn at " << width;
                // Not even touching: a space of 6 graph units either side.
                const int margin = int(6 * k);
                int clash = -1;
                for (int x = std::max(0, first - margin); x <= std::min(width - 1, last + margin); ++x)
                    if (ink.grey[size_t(x)]) clash = x;
                EXPECT_LT(clash, 0) << "overlap at x " << clash << ", width " << width << ", control " << control
                                    << ", status '" << st << "'";
                bool statusRight = false;
                for (int x = last + 1; x < width; ++x) statusRight |= ink.grey[size_t(x)];
                if (st == statuses[0]) {
                    EXPECT_TRUE(statusRight) << "the usual status line stays in view";
                }
            }
        }
    }
}

TEST(ReadoutPlace, centred_moved_narrowed_or_given_the_status_line) {
    struct Case {
        double versionEnd, statusStart, width;
        ReadoutPlace want;
    } cases[] = {
        {150, 900, 300, {600, 1, true}},            // fits centred
        {150, 700, 300, {534, 1, true}},            // moved left of the status
        {150, 700, 600, {425, 518.0 / 600, true}},  // narrowed
        {150, 400, 600, {600, 1, false}},           // no room: the status gives way
        {150, 400, 1200, {675, 1018.0 / 1200, false}},
    };
    for (const Case& c : cases) {
        const ReadoutPlace p = placeReadout(c.versionEnd, c.statusStart, c.width);
        EXPECT_DOUBLE_EQ(p.centre, c.want.centre) << c.statusStart << " " << c.width;
        EXPECT_DOUBLE_EQ(p.scale, c.want.scale) << c.statusStart << " " << c.width;
        EXPECT_EQ(p.showStatus, c.want.showStatus) << c.statusStart << " " << c.width;
    }
}

TEST_F(Frame, panel_cache_follows_the_width) {
    draw(1400);
    cairo_surface_t* first = g.panelCache;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(first), 1400);
    draw(1400);
    EXPECT_EQ(g.panelCache, first);
    draw(900);
    EXPECT_EQ(cairo_image_surface_get_width(g.panelCache), 900);
}

TEST(Layout, knob_values_round_to_their_steps) {
    EXPECT_EQ(valueFromNorm(0, 1.0), 3.8);
    EXPECT_EQ(valueFromNorm(0, normFromValue(0, 2.0) + 0.02), 2.06);
    EXPECT_EQ(valueFromNorm(2, 0.3333), 33.3);
    EXPECT_EQ(valueFromNorm(3, normFromValue(3, 1) + 0.02), 2);
    EXPECT_EQ(valueFromNorm(3, normFromValue(3, 2) - 0.02), 1);
    EXPECT_EQ(valueFromNorm(3, 0.02), 0);
    EXPECT_EQ(valueFromNorm(4, normFromValue(4, 0) + 0.02), 1.0);
}

// A host in a comma-decimal locale: the editor's figures keep their decimal point.
TEST_F(GermanEditor, texts_keep_the_decimal_point) {
    Gui g;
    double values[5] = {2.5, 0, 30, 0, -3.5};
    g.getValue = [&values](int i) { return values[i]; };
    g.plateDecay = 2.0;
    EXPECT_EQ(g.plateLine(), "PLATE NOW  RT60 3.80 s at 125 Hz \u00b7 2.00 s at 500 Hz \u00b7 1.25 s at 2 kHz \u00b7 0.55 s at 8 kHz");
    g.readout = true;
    g.hover = 0;
    EXPECT_EQ(g.readoutText(), "DECAY 2.50 s at 500 Hz (damper plate; low 4.7 s at 125 Hz, high 1.21 s at 4 kHz)");
    g.hover = 3;
    EXPECT_EQ(g.readoutText(), "OUTPUT -3.5 dB");
}

TEST(EngineFeed, before_the_first_block_shows_no_figures) {
    tarnelgui::Gui g;
    tarnelgui::EngineFeed feed;
    feed.follow(g, 0, 0, false, 3.0, false);
    EXPECT_EQ(feed.text, "CPU \u2014 \u00b7 \u2014 Hz");
    EXPECT_EQ(g.plateDecay, 3.0);
    feed.follow(g, 0.02, 48000, false, 3.0, false);
    EXPECT_EQ(feed.text, "CPU 2.0 % of one core \u00b7 48000 Hz");  // a rate shows at once
}

// Studio's plate view: the plate drawn to scale in its material's colour, the markers
// where the values put them, the chosen material's button lit, and the tabs.
TEST_F(Frame, the_plate_view_draws_the_plate_to_scale_with_its_markers) {
    values[5] = 2;  // brass
    values[6] = 1.5;
    values[7] = 1.2;
    values[14] = 0.25;  // the right pickup, moved
    values[15] = 0.8;
    g.plate = tarnel::withMaterial(tarnel::Plate{}, 2);
    g.plate.lx = 1.5;
    g.plate.ly = 1.2;
    g.platePage = true;
    g.view = 1;
    draw();
    constexpr uint32_t BRASS = 0xc4a054, RIGHT = 0x48c878, DRIVER = 0xe24634, TAB_ON = 0xd09a10;
    const double k = plateScale(1.5, 1.2), w = 1.5 * k, h = 1.2 * k;
    EXPECT_EQ(at(PLATE_X0 + 5, PLATE_Y0 + h - 5), BRASS) << "the plate's lower left";
    EXPECT_EQ(at(PLATE_X0 + w + 20, PLATE_Y0 + 20), 0x191b1fu) << "beyond its right edge: background";
    EXPECT_EQ(at(PLATE_X0 + 0.25 * w - 12, PLATE_Y0 + 0.8 * h), RIGHT) << "the right pickup where it was put";
    EXPECT_EQ(at(PLATE_X0 + 0.52 * w - 12, PLATE_Y0 + 0.53 * h), DRIVER);
    EXPECT_EQ(at(MAT_X0 + 2 * (MAT_W + MAT_GAP) + 6, MAT_Y0 + 6), BRASS) << "the brass button, lit";
    EXPECT_EQ(at(TAB_X[1][0] + 6, TAB_Y0 + 6), TAB_ON) << "the plate tab, lit";

    // The reverb view of the same editor keeps its panel and shows the tabs over it.
    g.view = 0;
    draw();
    EXPECT_EQ(at(TAB_X[0][0] + 6, TAB_Y0 + 6), TAB_ON) << "the reverb tab, lit";
    EXPECT_NE(at(PLATE_X0 + 5, PLATE_Y0 + h - 5), BRASS);
}

// The plate view zooms to fit: the smallest plate fills the area as the largest does, its
// markers apart, and the edge's handle stays clear of the hint below the area.
TEST_F(Frame, the_plate_view_fits_every_plate_in_its_area) {
    g.platePage = true;
    g.view = 1;
    constexpr uint32_t STEEL = 0x969ca2;
    struct Case {
        double lx, ly;
    } cases[] = {{0.3, 0.2}, {3.0, 2.0}, {3.0, 0.2}, {0.3, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lx << " m x " << c.ly << " m");
        values[6] = c.lx;
        values[7] = c.ly;
        g.plate.lx = c.lx;
        g.plate.ly = c.ly;
        draw();
        const double k = plateScale(c.lx, c.ly), w = c.lx * k, h = c.ly * k;
        EXPECT_TRUE(std::fabs(w - PLATE_AREA_W) < 1e-9 || std::fabs(h - PLATE_AREA_H) < 1e-9) << "fills the area";
        EXPECT_EQ(at(PLATE_X0 + 4, PLATE_Y0 + h - 4), STEEL) << "the plate's lower left";
        EXPECT_EQ(at(PLATE_X0 + w - 30, PLATE_Y0 + 4), STEEL) << "the plate's upper right";
        EXPECT_EQ(at(PLATE_X0 + 0.52 * w, PLATE_Y0 + 0.53 * h - 12), 0xe24634u) << "the driver apart from the pickups";
        EXPECT_LE(PLATE_Y0 + h + 16, 840 - 20) << "the bottom edge's handle above the hint";
    }
}

// How many modes the response is made of, where it keeps fewer than all: nothing for the
// classic plate, the overlap where modes overlap, and the cap where it binds; the line
// ends inside the frame.
TEST_F(Frame, the_plate_view_says_where_the_budget_thins_the_modes) {
    g.platePage = true;
    g.view = 1;
    EXPECT_EQ(g.plateBudgetLine(), "");
    g.plate = tarnel::withMaterial(tarnel::Plate{}, 3);
    g.plate.thickness = 0.00002;
    g.plate.lx = 0.6;
    g.plate.ly = 0.4;
    g.plate.tension = 150;
    EXPECT_EQ(g.plateBudgetLine().find("MADE, OVERLAPPING 3-FOLD"), 6u) << g.plateBudgetLine();
    g.plate.thickness = 0.000015;
    g.plate.lx = 3;
    g.plate.ly = 2;
    g.plate.tension = 0;
    EXPECT_EQ(g.plateBudgetLine().rfind("60000 MADE, OVERLAPPING 2.", 0), 0u) << g.plateBudgetLine();
    EXPECT_NE(g.plateBudgetLine().find("(CAPPED; ELSE 3)"), std::string::npos);
    draw();
    for (int y = 570; y < 600; ++y)
        for (int x = 1992; x < 2000; ++x) ASSERT_EQ(at(x, y), 0x191b1fu) << x << ", " << y;
}

// The plate view tells what a design does: its slowest band and response length (cut
// past 20 s), and notes where the plate itself caps the decay, where a pickup sits on the
// driver and where both pickups hear nearly the same.
TEST_F(Frame, the_plate_view_notes_what_the_plate_does) {
    g.platePage = true;
    g.view = 1;
    values[0] = 2.0;
    EXPECT_EQ(g.plateResponseLine(), "SLOWEST BAND 125 Hz: 3.8 s \u00b7 RESPONSE 8.0 s");
    EXPECT_EQ(g.plateNotes(), std::vector<std::string>{});
    struct Case {
        const char* what;
        int material;
        double thickness;
        double tarnel::Plate::*moved[2];
        double to[2];
        const char* note;  // how the first note starts
    } cases[] = {
        {"gold 0.5 mm", 3, 0.0005, {&tarnel::Plate::leftX, &tarnel::Plate::leftY}, {0.3, 0.62}, "THE PLATE, NOT THE DAMPER"},
        {"left pickup on the driver", 0, 0.0005, {&tarnel::Plate::leftX, &tarnel::Plate::leftY}, {0.53, 0.51},
         "THE LEFT PICKUP SITS ON THE DRIVER"},
        {"pickups together", 0, 0.0005, {&tarnel::Plate::leftX, &tarnel::Plate::leftY}, {0.74, 0.38},
         "THE PICKUPS HEAR NEARLY THE SAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.plate = tarnel::withMaterial(tarnel::Plate{}, c.material);
        g.plate.thickness = c.thickness;
        for (int i = 0; i < 2; ++i) g.plate.*c.moved[i] = c.to[i];
        const std::vector<std::string> notes = g.plateNotes();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
        draw();
    }
    g.plate = tarnel::withMaterial(tarnel::Plate{}, 3);
    g.plate.thickness = 0.0005;
    EXPECT_NE(g.plateResponseLine().find("RESPONSE 20.0 s, TAIL CUT"), std::string::npos) << g.plateResponseLine();
}

// The host's modulation as a second arc from the value to the modulated value, and its
// indication as a ring in its colour; neither drawn without them.
TEST_F(Frame, modulation_arc_and_indication_ring_on_a_knob) {
    const double cx = TLKNOB[1][0], cy = TLKNOB[1][1], r = TLKNOB[1][2];  // mix, at 30 %
    draw();
    const uint32_t ringBefore = at(cx + 1.36 * r, cy), arcBefore = at(cx, cy - 1.22 * r);
    g.getModulated = [this](int i) { return i == 2 ? 70.0 : values[i]; };
    g.indication = [](int i) { return i == 2 ? 0xffff2020u : 0u; };
    draw();
    // The arc from 30 % (-60 degrees) to 70 % (+60): straight up lies on it.
    EXPECT_TRUE(colourAt(cx, cy, 0, 1.22 * r, 0x40ccd9)) << std::hex << at(cx, cy - 1.22 * r);
    EXPECT_TRUE(colourAt(cx, cy, 90, 1.36 * r, 0xff2020)) << std::hex << at(cx + 1.36 * r, cy);
    // The other knobs have neither.
    EXPECT_FALSE(colourAt(TLKNOB[2][0], TLKNOB[2][1], 90, 1.36 * TLKNOB[2][2], 0xff2020));
    g.getModulated = nullptr;
    g.indication = nullptr;
    draw();
    EXPECT_EQ(at(cx + 1.36 * r, cy), ringBefore);
    EXPECT_EQ(at(cx, cy - 1.22 * r), arcBefore);
}

// A wheel step with the finer input always shows in the value, from anywhere and either
// way, until the control's end; without it (Tarnel 9) the pre-delay's square law keeps
// the smallest steps at 0 ms.
TEST_F(Frame, a_wheel_step_always_shows_with_the_finer_input) {
    g.setValue = [this](int i, double v) { values[i] = v; };
    g.studioInput = true;
    struct Travel {
        int param;
        double lo, hi;
    };
    for (const Travel& t : {Travel{0, 1, 3.8}, {2, 0, 100}, {3, 0, 200}, {4, -24, 24}, {8, 0.015, 2}, {9, 0, 5000},
                            {16, 0, 100}}) {
        for (const double dir : {1.0, -1.0}) {
            int steps = 0;
            auto atEnd = [&] { return std::fabs(values[t.param] - (dir > 0 ? t.hi : t.lo)) < 1e-12; };
            while (steps < 1000 && !atEnd()) {
                const double before = values[t.param];
                g.stepControl(t.param, dir * (steps % 3 == 0 ? 0.1 : 1));  // fine steps among them
                ASSERT_NE(values[t.param], before) << t.param << " stuck at " << before;
                ++steps;
            }
            EXPECT_TRUE(atEnd()) << t.param;
        }
    }
    values[3] = 0;
    for (int k = 0; k < 5; ++k) g.stepControl(3, 1);
    EXPECT_GE(values[3], 5);
    g.studioInput = false;
    values[3] = 0;
    for (int k = 0; k < 2; ++k) g.stepControl(3, 1);
    EXPECT_EQ(values[3], 0);
}

namespace {

// Every pixel of the last frame drawn, row by row.
std::vector<uint32_t> pixelsOf(cairo_surface_t* img) {
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] =
                *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) + y * stride + 4 * x) & 0xffffff;
    return out;
}

// Whether two frames 2000 pixels wide differ inside a rectangle.
bool differIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a[size_t(y) * 2000 + size_t(x)] != b[size_t(y) * 2000 + size_t(x)]) return true;
    return false;
}

// A point of the graph band in pixels of a 2000-wide frame: (x, y) in graph units, y from
// the plot's own top (the band's top line and plate line lie above it).
int graphX(double x) { return int(x * 2000 / 1200); }
int graphY(double y) { return int(240 + (y + 70) * 2000 / 1200); }

}  // namespace

// Studio's panel says what is heard: the value under every knob, the plate in the name
// block, a legend only for the lines drawn, and a sign where the curve leaves the graph.
// Tarnel 9's panel is drawn as before.
TEST_F(Frame, studios_panel_names_what_is_heard) {
    g.plateDecay = 2.0;
    g.needleDecay = 2.0;
    draw();
    const std::vector<uint32_t> classic = pixelsOf(img);
    g.studioInput = true;
    draw();
    const std::vector<uint32_t> studio = pixelsOf(img);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int x = int(TLKNOB[k][0]);
        EXPECT_TRUE(differIn(classic, studio, x - 30, 204, x + 30, 224)) << "a value under the knob";
    }
    EXPECT_FALSE(differIn(classic, studio, 36, 147, 336, 165)) << "the classic plate as the artwork names it";
    EXPECT_TRUE(differIn(classic, studio, graphX(980), graphY(6), graphX(1190), graphY(26)))
        << "no legend for a setting's line that is not drawn";

    values[2] = 80;  // the mix
    draw();
    EXPECT_TRUE(differIn(studio, pixelsOf(img), int(TLKNOB[1][0]) - 30, 204, int(TLKNOB[1][0]) + 30, 224));
    values[2] = 30;

    // The longest decay rings beyond 20 s at the lowest frequencies: marked.
    values[0] = g.plateDecay = g.needleDecay = 3.8;
    ASSERT_GT(g.rt60(3.8, 20), 20.0);
    draw();
    const std::vector<uint32_t> held = pixelsOf(img);
    g.studioInput = false;
    draw();
    EXPECT_TRUE(differIn(pixelsOf(img), held, graphX(58), graphY(32), graphX(200), graphY(64)))
        << "arrows and words under the held curve";

    // A gold foil: named in the name block.
    g.studioInput = true;
    values[5] = 3;
    g.plate = tarnel::withMaterial(tarnel::Plate{}, 3);
    g.plate.thickness = 0.00005;
    draw();
    EXPECT_TRUE(differIn(held, pixelsOf(img), 36, 147, 336, 165)) << "the plate heard in the name block";
    EXPECT_EQ(g.plateLegend(), "gold foil plate 2 m x 1 m x 0.05 mm");

    // The typed-value field stands where the readout was: no readout around it.
    g.readout = true;
    g.hover = 0;
    EXPECT_NE(g.readoutText(), "");
    g.editParam = P_DECAY;
    EXPECT_EQ(g.readoutText(), "");
    g.editParam = -1;
}
