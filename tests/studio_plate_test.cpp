// Studio's plate parameters through the built library: their table and texts, what
// Tarnel 9 does with their ids (nothing), and a designed plate reaching the sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plate_design.h"
#include "test_host.h"

using namespace testhost;

namespace {

struct StudioPlate : ::testing::Test {
    Library lib{STUDIO_PATH};
    FakeHost host;
    Instance inst{lib, host};
    const clap_plugin_params_t* params = inst.params();

    void set(clap_id id, double v) {
        InputEvents ev;
        ev.value(id, v);
        params->flush(inst.plugin, &ev.list, nullptr);
    }
};

// Every value at its default: the classic plate.
std::vector<double> defaults() {
    std::vector<double> v;
    for (int id = 0; id < ALL_PARAMS; ++id) v.push_back(PD[id].def);
    return v;
}

}  // namespace

TEST(PlateDesign, the_defaults_are_the_classic_plate_and_each_value_sets_its_field) {
    std::vector<double> v = defaults();
    EXPECT_TRUE(tarnel::samePlate(designedPlate(v.data()), tarnel::Plate{}));
    v[P_LENGTH] = 0.8;
    v[P_THICKNESS] = 1.2;
    v[P_LEFT_Y] = 0.1;
    v[P_BRIGHTNESS] = 100;
    tarnel::Plate p = designedPlate(v.data());
    EXPECT_EQ(p.lx, 0.8);
    EXPECT_EQ(p.thickness, 0.0012);
    EXPECT_EQ(p.leftY, 0.1);
    EXPECT_NEAR(p.hfLoss, 11.8 * 11.8 / 60, 1e-12);  // brighter: less loss
    EXPECT_NEAR(hfLossFor(0), 60, 1e-12);
    // Gold foil stretched harder than it takes is held at a quarter of its yield stress
    // (annealed gold's, 30 MPa).
    v = defaults();
    v[P_MATERIAL] = 3;
    v[P_THICKNESS] = 0.02;
    v[P_TENSION] = 5000;
    EXPECT_NEAR(designedPlate(v.data()).tension, 0.25 * 30e6 * 0.00002, 1e-9);
}

TEST_F(StudioPlate, the_plate_parameters_follow_the_five) {
    ASSERT_EQ(params->count(inst.plugin), uint32_t(ALL_PARAMS));
    struct Row {
        clap_id id;
        const char* name;
        double min, max, def;
        bool stepped;
    } rows[] = {
        {5, "Material", 0, 3, 0, true},          {6, "Length (m)", 0.3, 3, 2, false},
        {7, "Width (m)", 0.2, 2, 1, false},      {8, "Thickness (mm)", 0.015, 2, 0.5, false},
        {9, "Tension (N/m)", 0, 5000, 700, false}, {10, "Driver x", 0.02, 0.98, 0.52, false},
        {15, "Right pickup y", 0.02, 0.98, 0.38, false}, {16, "Brightness (%)", 0, 100, 50, false},
    };
    for (const Row& r : rows) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(inst.plugin, r.id, &info)) << r.id;
        EXPECT_EQ(info.id, r.id);
        EXPECT_STREQ(info.name, r.name);
        EXPECT_STREQ(info.module, "Tarnel 9/Plate");
        EXPECT_EQ(info.min_value, r.min);
        EXPECT_EQ(info.max_value, r.max);
        EXPECT_EQ(info.default_value, r.def);
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, r.stepped) << r.name;
        EXPECT_EQ(inst.value(r.id), r.def);
    }
    clap_param_info_t info;
    EXPECT_FALSE(params->get_info(inst.plugin, ALL_PARAMS, &info));
    struct Text {
        clap_id id;
        double value;
        const char* text;
    } texts[] = {
        {5, 0, "steel"}, {5, 2.4, "brass"}, {5, 9, "gold foil"}, {6, 2, "2.00 m"}, {8, 0.015, "0.015 mm"},
        {9, 700, "700 N/m"}, {12, 0.3, "0.30"}, {16, 50, "50 % (HF loss 11.8 /s at 10 kHz)"},
    };
    for (const Text& t : texts) EXPECT_EQ(inst.text(t.id, t.value), t.text) << t.id;
    double v = -1;
    EXPECT_TRUE(params->text_to_value(inst.plugin, 5, "aluminium", &v));
    EXPECT_EQ(v, 1);
}

TEST_F(StudioPlate, the_decay_text_tells_what_the_designed_plate_does) {
    const std::string classic = inst.text(0, 3.8);
    EXPECT_EQ(classic, "3.80 s at 500 Hz (6.9 s at 125 Hz, 2.28 s at 4 kHz)");
    // Aluminium 1.5 mm thick loses more by itself (heat flowing across it) than a 3.8 s
    // decay allows: it rings shorter, whatever the damper.
    set(5, 1);
    set(8, 1.5);
    const std::string aluminium = inst.text(0, 3.8);
    EXPECT_NE(aluminium, classic);
    const double heard = std::stod(aluminium);
    EXPECT_GT(heard, 1.0);
    EXPECT_LT(heard, 3.8);
    EXPECT_EQ(inst.text(0, 3.0).substr(0, 4), aluminium.substr(0, 4));  // the same ceiling
    EXPECT_EQ(inst.text(0, 1.0).substr(0, 16), "1.00 s at 500 Hz");
}

TEST(ClassicPlate, tarnel9_has_no_plate_parameters) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    clap_param_info_t info;
    EXPECT_FALSE(inst.params()->get_info(inst.plugin, 5, &info));
    InputEvents ev;
    ev.value(6, 0.8);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    double v = -1;
    EXPECT_FALSE(inst.params()->get_value(inst.plugin, 6, &v));
    EXPECT_EQ(inst.text(0, 3.8), "3.80 s at 500 Hz (6.9 s at 125 Hz, 2.28 s at 4 kHz)");
}

// The tone stage's texts: note values by name, parsed whole ("1/8" is not "1/8T"), and
// every text read back to its value.
TEST_F(StudioPlate, the_tone_controls_texts_read_back_to_their_values) {
    const struct {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {P_LOW_CUT, 250, "250 Hz"},          {P_HIGH_CUT, 20000, "20000 Hz"}, {P_STEREO_WIDTH, 120, "120 %"},
        {P_PREDELAY_SYNC, 0, "off"},         {P_PREDELAY_SYNC, 10, "1/8"},    {P_PREDELAY_SYNC, 11, "1/8."},
        {P_PREDELAY_SYNC, 12, "1/8T"},       {P_PREDELAY_SYNC, 18, "1/2T"},   {P_DUCK, 6, "6.0 dB"},
        {P_DUCK_THRESHOLD, -30, "-30.0 dBFS"}, {P_DUCK_RELEASE, 300, "300 ms"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inst.text(c.id, c.value), c.text) << c.id;
        double v = -1;
        ASSERT_TRUE(params->text_to_value(inst.plugin, c.id, c.text, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}
