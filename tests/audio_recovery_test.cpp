// Hostile audio through the host boundary: a wild sample from upstream never reaches the
// output as a non-finite value, the plate rings out and parks again, and afterwards it
// sounds exactly as before. A parked plate tells the host its output is constant.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "test_host.h"

using namespace testhost;

namespace {

constexpr uint32_t FRAMES = 256;

struct Plate {
    Library lib;
    FakeHost host;
    Instance inst{lib, host};
    AudioBlock b{2, 2, FRAMES};

    Plate() {
        EXPECT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, FRAMES));
        EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
        InputEvents ev;
        ev.value(2, 50);  // half wet
        ev.value(4, 24);  // the loudest output: the dry path's worst case
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
    }
    ~Plate() {
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }

    // One block of the given input (the rest of the block silent); false when any output
    // sample is not finite.
    bool block(float left, float right, uint32_t at = 100) {
        for (uint32_t c = 0; c < 2; ++c) std::fill(b.in32(c), b.in32(c) + FRAMES, 0.0f);
        b.in32(0)[at] = left;
        b.in32(1)[at] = right;
        inst.plugin->process(inst.plugin, &b.process);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < FRAMES; ++i)
                if (!std::isfinite(b.out32(c)[i])) return false;
        return true;
    }
    bool parked() const { return b.output.constant_mask == 3; }

    // Silence until the plate parks; false if it has not after `seconds` of audio.
    bool settle(double seconds = 20) {
        for (long n = 0; n < long(seconds * 48000 / FRAMES); ++n) {
            if (!block(0, 0)) return false;
            if (parked()) return true;
        }
        return false;
    }

    // The first blocks of the answer to a small impulse.
    std::vector<float> impulseAnswer() {
        std::vector<float> out;
        for (int k = 0; k < 8; ++k) {
            block(k == 0 ? 0.25f : 0.0f, k == 0 ? 0.25f : 0.0f);
            out.insert(out.end(), b.out32(0), b.out32(0) + FRAMES);
            out.insert(out.end(), b.out32(1), b.out32(1) + FRAMES);
        }
        return out;
    }
};

}  // namespace

TEST(Recovery, wild_samples_ring_out_finite_and_leave_the_plate_as_it_was) {
    Plate p;
    ASSERT_TRUE(p.settle());
    const std::vector<float> before = p.impulseAnswer();

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float left, right;
    } cases[] = {
        {"1e37 both", 1e37f, 1e37f},   {"FLT_MAX both", FLT_MAX, FLT_MAX}, {"-FLT_MAX left", -FLT_MAX, 0},
        {"FLT_MAX, -FLT_MAX", FLT_MAX, -FLT_MAX}, {"NaN left", nan, 0}, {"+inf both", inf, inf},
        {"-inf right", 0, -inf},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(p.settle()) << c.name;
        EXPECT_TRUE(p.block(c.left, c.right)) << c.name << ": the block with the sample";
        EXPECT_TRUE(p.settle()) << c.name << ": a non-finite sample in the tail, or it never parked";
        EXPECT_EQ(p.impulseAnswer(), before) << c.name << ": the plate kept something of it";
    }
}

TEST(Recovery, a_parked_plate_marks_its_output_constant_and_sound_clears_the_mark) {
    Plate p;
    ASSERT_TRUE(p.settle());
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < FRAMES; ++i) ASSERT_EQ(p.b.out32(c)[i], 0.0f);

    p.b.output.constant_mask = ~uint64_t(0);  // whatever the host left there
    p.block(0.5f, 0.5f);
    EXPECT_EQ(p.b.output.constant_mask, 0u);
    EXPECT_NE(p.b.out32(0)[100], 0.0f);
}

// The output port configured mono: the two channels are halved before they are summed,
// so samples near the float range's end on both input channels give a finite output.
TEST(Recovery, a_mono_output_stays_finite_for_the_largest_samples) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    auto cap = inst.ext<clap_plugin_configurable_audio_ports_t>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
    clap_audio_port_configuration_request_t mono{false, 0, 1, CLAP_PORT_MONO, nullptr};
    ASSERT_TRUE(cap->apply_configuration(inst.plugin, &mono, 1));
    ASSERT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, FRAMES));
    ASSERT_TRUE(inst.plugin->start_processing(inst.plugin));
    InputEvents ev;
    ev.value(2, 50);
    ev.value(4, 24);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    AudioBlock b(2, 1, FRAMES);
    for (float v : {3e38f, FLT_MAX, -FLT_MAX}) {
        for (int k = 0; k < 4; ++k) {  // the block with the samples, then the tail
            for (uint32_t c = 0; c < 2; ++c) std::fill(b.in32(c), b.in32(c) + FRAMES, k == 0 ? v : 0.0f);
            inst.plugin->process(inst.plugin, &b.process);
            for (uint32_t i = 0; i < FRAMES; ++i) ASSERT_TRUE(std::isfinite(b.out32(0)[i])) << v << " block " << k;
        }
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
}
