// The two libraries at the same settings: Studio sounds exactly like Tarnel 9, sample for
// sample, through the same changes of mix, pre-delay, output and bass cut, when the input
// sounds from the first block; and within a millionth of the peak when it starts later
// (Studio's engine cycles start with the first sound, Tarnel 9's at activation).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "test_host.h"

using namespace testhost;

namespace {

using Events = std::vector<std::pair<clap_id, double>>;

// One instance of a library through `blocks` blocks after a state load (and, with
// `offline`, the render extension set to offline): `feed` fills block k's input and its
// events; every output sample, left and right per block, is returned.
template <class Feed>
std::vector<float> runBlocks(const char* path, const std::string& state, bool offline, double rate, uint32_t block,
                             int blocks, Feed feed) {
    Library lib(path);
    FakeHost host;
    Instance inst(lib, host);
    InStream in(state);
    EXPECT_TRUE(inst.state()->load(inst.plugin, &in.stream));
    if (offline) {
        EXPECT_TRUE(inst.ext<clap_plugin_render_t>("clap.render")->set(inst.plugin, CLAP_RENDER_OFFLINE));
    }
    EXPECT_TRUE(inst.plugin->activate(inst.plugin, rate, 1, block));
    EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
    AudioBlock b(2, 2, block);
    std::vector<float> out;
    for (int k = 0; k < blocks; ++k) {
        InputEvents ev;
        feed(k, b, ev);
        b.process.in_events = &ev.list;
        inst.plugin->process(inst.plugin, &b.process);
        b.process.in_events = nullptr;
        out.insert(out.end(), b.out32(0), b.out32(0) + block);
        out.insert(out.end(), b.out32(1), b.out32(1) + block);
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    return out;
}

// Every output sample of one library: a state with the decay loaded before activation,
// then noise bursts and an impulse, with a parameter change at some block boundaries.
std::vector<float> renderThrough(const char* path, double rate) {
    constexpr uint32_t BLOCK = 384;
    struct Change {
        int block;
        clap_id id;
        double value;
    } changes[] = {{20, 2, 80}, {35, 3, 60}, {50, 4, 4.5}, {65, 1, 3}, {80, 2, 100}, {90, 3, 0}, {100, 1, 0}};
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> sample(-0.4f, 0.4f);
    return runBlocks(path, "0=2.7\n1=1\n2=45\n3=12\n4=-3\n", false, rate, BLOCK, int(1.2 * rate / BLOCK),
                     [&](int k, AudioBlock& b, InputEvents& ev) {
                         for (const Change& c : changes)
                             if (c.block == k) ev.value(c.id, c.value);
                         for (uint32_t i = 0; i < BLOCK; ++i) {
                             const bool burst = (k / 12) % 2 == 0;
                             b.in32(0)[i] = burst ? sample(noise) : 0.0f;
                             b.in32(1)[i] = burst ? sample(noise) : 0.0f;
                         }
                         if (k == 70) b.in32(0)[5] = b.in32(1)[5] = 1.0f;
                     });
}

}  // namespace

TEST(Editions, studio_sounds_exactly_like_tarnel9) {
    for (double rate : {44100.0, 96000.0}) {
        const std::vector<float> classic = renderThrough(CLASSIC_PATH, rate);
        const std::vector<float> studio = renderThrough(STUDIO_PATH, rate);
        ASSERT_EQ(classic.size(), studio.size());
        double energy = 0;
        for (float s : classic) energy += double(s) * s;
        EXPECT_GT(energy, 1.0) << rate;
        size_t differ = 0;
        for (size_t i = 0; i < classic.size(); ++i) differ += classic[i] != studio[i];
        EXPECT_EQ(differ, 0u) << rate << " Hz: samples that differ";
    }
}

namespace {

// Speech-like input that starts after `silent` samples of silence.
std::vector<float> renderLateInput(const char* path, uint32_t silent) {
    constexpr double RATE = 44100;
    constexpr uint32_t BLOCK = 256;
    long t = 0;
    return runBlocks(path, "0=2.4\n2=40\n3=15\n", false, RATE, BLOCK, int(1.5 * RATE / BLOCK),
                     [&](int, AudioBlock& b, InputEvents&) {
                         for (uint32_t i = 0; i < BLOCK; ++i, ++t) {
                             const double s = t < long(silent) ? 0.0
                                                               : 0.4 * std::sin(2 * M_PI * 180 * double(t) / RATE) *
                                                                     std::sin(2 * M_PI * 3 * double(t) / RATE);
                             b.in32(0)[i] = b.in32(1)[i] = float(s);
                         }
                     });
}

}  // namespace

TEST(Editions, studio_sounds_like_tarnel9_within_a_millionth_of_the_peak_when_the_input_starts_late) {
    const std::vector<float> classic = renderLateInput(CLASSIC_PATH, 410);
    const std::vector<float> studio = renderLateInput(STUDIO_PATH, 410);
    ASSERT_EQ(classic.size(), studio.size());
    double peak = 0, worst = 0;
    for (size_t i = 0; i < classic.size(); ++i) {
        peak = std::max(peak, std::fabs(double(classic[i])));
        worst = std::max(worst, std::fabs(double(classic[i]) - studio[i]));
    }
    EXPECT_GT(peak, 0.1);
    EXPECT_LE(worst, 1e-6 * peak) << worst / peak;
}

namespace {

// Studio's wet answer to an impulse, offline: the plate set by a state before activation,
// or by parameter events in the first block (over a silent history a new response is
// heard at once, so both give the same samples).
std::vector<float> studioImpulse(const std::string& state, const Events& events) {
    return runBlocks(STUDIO_PATH, state, true, 16000, 256, 40, [&](int k, AudioBlock& b, InputEvents& ev) {
        if (k == 0)
            for (auto [id, v] : events) ev.value(id, v);
        for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = (k == 0 && i == 0) ? 1.0f : 0.0f;
    });
}

}  // namespace

TEST(Editions, a_designed_plate_reaches_the_sound_however_it_is_set) {
    const std::string wet = "2=100\n";
    const std::vector<float> classic = studioImpulse(wet, {});
    const std::vector<float> loaded = studioImpulse(wet + "5=2\n6=0.9\n7=0.6\n8=1.2\n12=0.2\n", {});
    const std::vector<float> set = studioImpulse(wet, {{5, 2}, {6, 0.9}, {7, 0.6}, {8, 1.2}, {12, 0.2}});
    EXPECT_NE(loaded, classic);
    EXPECT_EQ(set, loaded);
    for (float s : loaded) ASSERT_TRUE(std::isfinite(s));
}
