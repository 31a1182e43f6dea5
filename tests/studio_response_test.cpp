// Studio's designed plates as a listener meets them through the built library: as loud as
// the classic plate at the decay they give, ringing out in step with it, a decay knob that
// a plate's own losses cap changing nothing, and the host told of a longer tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plate_design.h"
#include "presets.h"
#include "response_rules.h"
#include "test_host.h"

using namespace testhost;

namespace {

constexpr double RATE = 48000;
constexpr uint32_t BLOCK = 4096;

struct Values {
    const char* what;
    std::vector<std::pair<clap_id, double>> set;  // from the defaults
};

std::vector<double> valuesOf(const Values& v) {
    std::vector<double> all;
    for (int id = 0; id < ALL_PARAMS; ++id) all.push_back(PD[id].def);
    for (auto [id, value] : v.set) all[size_t(id)] = value;
    return all;
}

struct Impulse {
    std::vector<float> left, right;
    uint32_t tail = 0;  // what the tail extension said after activation
};

// The wet impulse response through Studio, rendered offline for as long as its tail says.
Impulse impulse(const std::vector<double>& values) {
    Library lib(STUDIO_PATH);
    FakeHost host;
    Instance inst(lib, host);
    InputEvents setup;
    for (int id = 0; id < ALL_PARAMS; ++id) setup.value(clap_id(id), id == P_MIX ? 100.0 : values[size_t(id)]);
    inst.params()->flush(inst.plugin, &setup.list, nullptr);
    EXPECT_TRUE(inst.ext<clap_plugin_render_t>(CLAP_EXT_RENDER)->set(inst.plugin, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE(inst.plugin->activate(inst.plugin, RATE, 1, BLOCK));
    EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
    const auto* tail = inst.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    Impulse out;
    out.tail = tail->get(inst.plugin);
    AudioBlock b(2, 2, BLOCK);
    for (uint32_t done = 0; done < out.tail; done += BLOCK) {
        std::fill(b.in32(0), b.in32(0) + BLOCK, 0.0f);
        std::fill(b.in32(1), b.in32(1) + BLOCK, 0.0f);
        if (done == 0) b.in32(0)[0] = b.in32(1)[0] = 1.0f;
        inst.plugin->process(inst.plugin, &b.process);
        const uint32_t n = std::min(BLOCK, out.tail - done);
        out.left.insert(out.left.end(), b.out32(0), b.out32(0) + n);
        out.right.insert(out.right.end(), b.out32(1), b.out32(1) + n);
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    return out;
}

// A biquad run over a signal in place.
void biquad(std::vector<double>& x, const double b[3], const double a[2]) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        const double y = b[0] * v + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// The loudness (dB, any reference) of pink noise through a response, K-weighted as
// BS.1770 has it: the energy of the response through the K filter and a pink (-3 dB per
// octave) filter, P. Kellet's sum of one-pole sections, good to 0.5 dB over the band.
double pinkLoudness(const std::vector<float>& left, const std::vector<float>& right) {
    static const double SHELF_B[3] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
    static const double SHELF_A[2] = {-1.69065929318241, 0.73248077421585};
    static const double HIGHPASS_B[3] = {1.0, -2.0, 1.0};
    static const double HIGHPASS_A[2] = {-1.99004745483398, 0.99007225036621};
    double energy = 0;
    for (const std::vector<float>* channel : {&left, &right}) {
        std::vector<double> x(channel->begin(), channel->end());
        x.resize(x.size() + size_t(RATE), 0.0);  // room for the filters' own ring
        biquad(x, SHELF_B, SHELF_A);
        biquad(x, HIGHPASS_B, HIGHPASS_A);
        static const double POLE[6] = {0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.7616};
        static const double GAIN[6] = {0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980};
        double s[6] = {}, previous = 0;
        for (double v : x) {
            double pink = 0.5362 * v + 0.115926 * previous;
            for (int i = 0; i < 6; ++i) pink += s[i] = POLE[i] * s[i] + GAIN[i] * v;
            previous = v;
            energy += pink * pink;
        }
    }
    return 10 * std::log10(energy);
}

double peakDb(const Impulse& r) {
    float peak = 0;
    for (const std::vector<float>* c : {&r.left, &r.right})
        for (float v : *c) peak = std::max(peak, std::fabs(v));
    return 20 * std::log10(double(peak));
}

std::vector<Values> designs() {
    std::vector<Values> all = {
        {"aluminium", {{P_MATERIAL, 1}}},
        {"brass", {{P_MATERIAL, 2}}},
        {"gold", {{P_MATERIAL, 3}}},
        {"steel 2 mm", {{P_THICKNESS, 2}}},
    };
    for (const FactoryPreset& p : PRESETS) {
        if (!p.design) continue;
        Values v{p.name, {}};
        for (int id = 0; id < ALL_PARAMS; ++id)
            if (id != P_MIX && id != P_OUTPUT) v.set.push_back({clap_id(id), presetValue(p, id)});
        all.push_back(v);
    }
    return all;
}

}  // namespace

// Over the materials and the designed presets: the loudness of pink noise through each
// design's response against the classic plate's at the decay the design gives (within 1 dB), its
// peak no more than 3 dB above the classic plate's. Below the classic plate's shortest
// decay (1 s) the classic plate's loudness is taken at 1 s, less 5 log10 of the ratio
// (the energy normalisation's sqrt(decay / 2)).
TEST(StudioResponse, designs_are_as_loud_as_the_classic_plate_at_the_decay_they_give) {
    const std::vector<Values> table = designs();
    ASSERT_EQ(table.size(), 10u);  // four materials, six designed presets
    for (const Values& d : table) {
        SCOPED_TRACE(d.what);
        std::vector<double> v = valuesOf(d);
        v[P_BASS] = 0;  // the response itself: the bass cut follows it in the wet path
        const double heard = tarnel::response::heardDecay(designedPlate(v.data()), v[P_DECAY]);
        const Impulse design = impulse(v);
        std::vector<double> classicValues = v;
        for (int id = P_MATERIAL; id <= P_BRIGHTNESS; ++id) classicValues[size_t(id)] = PD[id].def;
        classicValues[P_DECAY] = std::max(1.0, heard);
        const Impulse classic = impulse(classicValues);
        const double below = heard < 1 ? 5 * std::log10(heard) : 0.0;
        EXPECT_NEAR(pinkLoudness(design.left, design.right) - pinkLoudness(classic.left, classic.right) - below, 0, 1.0);
        EXPECT_LE(peakDb(design) - below, peakDb(classic) + 3);
    }
}

// A design rings as much longer than the classic plate's 8 s as its slowest band decays
// more slowly, up to 20 s: the tail the host is told is that long; a plate that would
// ring longer still is cut at 20 s.
TEST(StudioResponse, tails_ring_in_step_with_the_classic_plate) {
    const Values table[] = {
        {"classic", {}},
        {"gold foil 20 um", {{P_MATERIAL, 3}, {P_LENGTH, 0.6}, {P_WIDTH, 0.4}, {P_THICKNESS, 0.02}, {P_TENSION, 150}}},
        {"steel ribbon", {{P_LENGTH, 3}, {P_WIDTH, 0.25}, {P_THICKNESS, 0.3}, {P_TENSION, 400}}},
        {"gold 0.5 mm", {{P_MATERIAL, 3}}},
    };
    const double expected[] = {8, -1, -1, 20};  // -1: between
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].what);
        const std::vector<double> v = valuesOf(table[i]);
        const tarnel::Plate plate = designedPlate(v.data());
        const double heard = tarnel::response::heardDecay(plate, v[P_DECAY]);
        const tarnel::response::Length length = tarnel::response::length(plate, heard);
        const double ratio = tarnel::response::slowestBandDecay(plate, heard) /
                             tarnel::response::slowestBandDecay(tarnel::Plate{}, heard);
        if (expected[i] > 0)
            EXPECT_EQ(length.seconds, expected[i]);
        else
            EXPECT_NEAR(length.seconds, 8 * ratio, 1e-9);
        EXPECT_EQ(length.cut, expected[i] == 20);
        EXPECT_EQ(impulse(v).tail, uint32_t(std::lround((length.seconds + 0.1) * RATE)));
    }
}

// Where a plate's own losses cap its decay, a knob past the cap asks for the same
// response: the sound is the same, sample for sample.
TEST(StudioResponse, a_knob_past_the_plates_own_decay_changes_nothing) {
    std::vector<double> v = valuesOf({"aluminium 0.5 mm", {{P_MATERIAL, 1}}});
    ASSERT_LT(tarnel::response::heardDecay(designedPlate(v.data()), 2.0), 1.5);
    const Impulse low = impulse(v);
    v[P_DECAY] = 3.5;
    const Impulse high = impulse(v);
    EXPECT_EQ(low.left, high.left);
    EXPECT_EQ(low.right, high.right);
}

// A plate change to a design that rings longer: Studio asks for the main thread and there
// tells the host the tail changed, once; Tarnel 9's tail never changes and it never asks.
TEST(StudioResponse, the_host_hears_when_the_tail_changes) {
    for (const char* path : {STUDIO_PATH, CLASSIC_PATH}) {
        SCOPED_TRACE(path);
        const bool studio = path == STUDIO_PATH;
        Library lib(path);
        FakeHost host;
        Instance inst(lib, host);
        if (auto* render = inst.ext<clap_plugin_render_t>(CLAP_EXT_RENDER))  // Studio's: the change settles at once
            render->set(inst.plugin, CLAP_RENDER_OFFLINE);
        EXPECT_TRUE(inst.plugin->activate(inst.plugin, RATE, 1, 256));
        EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
        const auto* tail = inst.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL);
        const uint32_t before = tail->get(inst.plugin);
        EXPECT_EQ(before, uint32_t(std::lround(8.1 * RATE)));
        AudioBlock b(2, 2, 256);
        b.in32(0)[0] = b.in32(1)[0] = 1.0f;
        InputEvents ev;
        if (studio)
            ev.value(P_MATERIAL, 3);  // gold 0.5 mm: 20 s
        else
            ev.value(P_DECAY, 3.5);
        b.process.in_events = &ev.list;
        for (int k = 0; k < 8; ++k) {
            inst.plugin->process(inst.plugin, &b.process);
            b.process.in_events = nullptr;
        }
        inst.plugin->on_main_thread(inst.plugin);
        inst.plugin->on_main_thread(inst.plugin);
        EXPECT_EQ(host.callbackRequests > 0, studio);
        EXPECT_EQ(host.tailChanges, studio ? 1 : 0);
        EXPECT_EQ(tail->get(inst.plugin), studio ? uint32_t(std::lround(20.1 * RATE)) : before);
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }
}
