// Installing a new IR set and crossfading to it without a click.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

using namespace tarnel;
using namespace enginetest;

namespace {

// An engine (2 kHz unless told: 16000 samples, one tail tier) whose IR is one tap at k = 0
// of `gain` in both channels.
std::unique_ptr<Reverb> tapEngine(float gain, double rate = 2000) {
    auto e = engineWithIR(rate, [=](int k) { return k == 0 ? gain : 0.0f; }, [=](int k) { return k == 0 ? gain : 0.0f; },
                          2.0);
    e->bassCoef = 1.0;
    return e;
}

void setPending(Reverb& e, float gain, double decay) {
    e.sw.pendingSet = setWithIR(e, [=](int k) { return k == 0 ? gain : 0.0f; }, [=](int k) { return k == 0 ? gain : 0.0f; });
    e.markPending({decay, {}});
}

const Setting WET = {0.357, 1.0, 0.5, 0, 0};

}  // namespace

TEST(Switch, crossfade_starts_at_the_first_cycle_end_with_the_tail_ready_and_lasts_fadeLen) {
    // A set installed in block j of a tier's cycle of n blocks catches up when it can do so
    // by the cycle's end at up to three blocks' share per block (3 (n - j) >= n);
    // otherwise that tier is ready one cycle later. At 2 kHz there is one tail tier (16
    // blocks); at 8 kHz a second one (64 blocks, cycles ending after 16383, 32767, ...).
    struct Case {
        double rate;
        int before, fadeStart;
    } cases[] = {
        {2000, 1, 4095},      {2000, 1000, 4095},   {2000, 2600, 4095},   {2000, 2816, 8191},
        {2000, 3900, 8191},   {2000, 5000, 8191},   {8000, 1, 16383},     {8000, 10762, 16383},
        {8000, 11008, 32767}, {8000, 20000, 32767}, {8000, 16383, 32767}, {8000, 16384, 32767},
    };
    for (const Case& c : cases) {
        const int before = c.before;
        auto e = tapEngine(1.0f, c.rate);
        std::vector<float> one(1, 1.0f), outL(1), outR(1);
        int sample = 0;  // index of the next engine sample
        auto step = [&] {
            e->process(one.data(), nullptr, outL.data(), outR.data(), 1, WET);
            return sample++;
        };
        while (sample < before) step();
        setPending(*e, 0.5f, 3.0);
        // One-sample blocks: the set is installed by the next call.
        int installed = -1;
        while (installed < 0) {
            const int s = step();
            if (e->sw.live[1]) installed = s;
            ASSERT_LT(sample, before + 200);
        }
        EXPECT_FALSE(e->sw.pending);
        EXPECT_EQ(e->sw.incoming.decay, 3.0);

        int fadeStart = -1;
        while (fadeStart < 0) {
            const int s = step();
            if (e->sw.fading()) fadeStart = s;
            ASSERT_LT(sample, installed + 40000);
        }
        EXPECT_NEAR(outL[0], 1.0, 1e-6);  // the first blended sample: weight 0 for the new set
        EXPECT_EQ(installed, before);
        EXPECT_EQ(fadeStart, c.fadeStart) << c.rate << " " << before;

        int last = fadeStart;
        while (e->sw.fading()) last = step();
        EXPECT_EQ(last - fadeStart + 1, e->sw.fadeLen);
        EXPECT_NEAR(outL[0], 0.5, 1e-4);
        EXPECT_EQ(e->sw.active, 1);
        EXPECT_FALSE(e->sw.live[0]);
        EXPECT_EQ(e->sw.heard.decay, 3.0);
        step();
        EXPECT_FLOAT_EQ(outL[0], 0.5f);  // the old set is gone
    }
}

TEST(Switch, equal_sets_leave_the_output_unchanged) {
    // At 2 kHz the crossfade (200 samples) ends within a block; at 48 kHz it (4800 samples)
    // runs past the end of a 4096-sample cycle, and a response that decays slowly keeps
    // the second tier's share (from sample 32768 on) well above the tolerance.
    struct Case {
        double rate;
        size_t samples;
        float amplitude, decayPerSample;
    } cases[] = {{2000, 14000, 1.0f, 1e-3f}, {48000, 90000, 0.004f, 1e-5f}};
    for (const Case& c : cases) {
        auto left = [c](int k) { return c.amplitude * std::sin(k * 0.01f) * std::exp(-float(k) * c.decayPerSample); };
        auto right = [c](int k) { return c.amplitude * std::cos(k * 0.013f) * std::exp(-float(k) * c.decayPerSample); };
        auto a = engineWithIR(c.rate, left, right);
        auto b = engineWithIR(c.rate, left, right);
        const std::vector<float> x = noise(c.samples, 9);
        std::vector<float> la(64), ra(64), lb(64), rb(64);
        bool switched = false;
        for (size_t i = 0; i + 64 <= x.size(); i += 64) {
            if (i == 64) {  // b receives the same IR again through the pending slot and switches to it
                b->sw.pendingSet = setWithIR(*b, left, right);
                b->markPending({2.0, {}});
            }
            a->process(&x[i], nullptr, la.data(), ra.data(), 64, WET);
            b->process(&x[i], nullptr, lb.data(), rb.data(), 64, WET);
            for (int j = 0; j < 64; ++j) {
                ASSERT_NEAR(la[j], lb[j], 1e-5 * (1 + std::fabs(la[j]))) << c.rate << " " << i + j;
                ASSERT_NEAR(ra[j], rb[j], 1e-5 * (1 + std::fabs(ra[j]))) << c.rate << " " << i + j;
            }
            switched |= b->sw.active == 1 && !b->sw.fading();
        }
        EXPECT_TRUE(switched) << c.rate;
    }
}

TEST(Switch, a_pending_response_waits_while_a_switch_runs) {
    auto e = tapEngine(1.0f);
    std::vector<float> in(256, 0.01f), l(256), r(256);
    e->process(in.data(), nullptr, l.data(), r.data(), 256, WET);  // sounding: a switch crossfades
    setPending(*e, 0.5f, 3.0);
    e->process(in.data(), nullptr, l.data(), r.data(), 256, WET);
    ASSERT_TRUE(e->sw.preparing());
    setPending(*e, 0.25f, 1.5);
    int blocks = 0;
    while (e->sw.active == 0) {
        e->process(in.data(), nullptr, l.data(), r.data(), 256, WET);
        ASSERT_TRUE(e->sw.pending || e->sw.active == 1);
        ASSERT_LT(++blocks, 100);  // at most two 4096-sample cycles and the fade: about 50 blocks
    }
    // The switch to 3.0 finished; the next block takes the waiting response.
    EXPECT_EQ(e->sw.heard.decay, 3.0);
    e->process(in.data(), nullptr, l.data(), r.data(), 256, WET);
    EXPECT_FALSE(e->sw.pending);
    EXPECT_EQ(e->sw.incoming.decay, 1.5);
    EXPECT_TRUE(e->sw.preparing());
}

// A response shorter than the engine's length is heard as that response: the engine runs
// the partitions a set has. One longer than the engine's history does not fit.
TEST(Switch, a_shorter_response_plays_as_itself_and_a_longer_one_does_not_fit) {
    const double rate = 8000;  // two tail tiers
    auto padded = tapEngine(0.0f, rate), shorter = tapEngine(0.0f, rate);
    const int32_t len = padded->irLen, part = len * 3 / 8;  // 3 s of the engine's 8
    const std::vector<float> ir = noise(size_t(len), 5, 0.01f);
    std::vector<float> l(ir), r(ir);
    for (int32_t k = part; k < len; ++k) l[size_t(k)] = r[size_t(k)] = 0;  // silent after 3 s
    padded->sw.pendingSet = partitionResponse(l.data(), r.data(), len);
    padded->markPending({3.0, {}});
    const IRSetPtr cut = partitionResponse(l.data(), r.data(), part);
    ASSERT_TRUE(shorter->holds(*cut));
    EXPECT_FALSE(shorter->fits(*cut)) << "not the engine's own length";
    shorter->sw.pendingSet = cut;
    shorter->markPending({3.0, {}});
    const std::vector<float> longIR(size_t(len + 4 * TAIL_BLOCK[1]), 0.001f);
    const IRSetPtr longer = partitionResponse(longIR.data(), longIR.data(), int32_t(longIR.size()));
    EXPECT_FALSE(shorter->holds(*longer));

    const std::vector<float> in = noise(size_t(len + 20000), 9);
    std::vector<float> aL(256), aR(256), bL(256), bR(256);
    for (size_t at = 0; at + 256 <= in.size(); at += 256) {
        padded->process(&in[at], nullptr, aL.data(), aR.data(), 256, WET);
        shorter->process(&in[at], nullptr, bL.data(), bR.data(), 256, WET);
        ASSERT_EQ(aL, bL) << "at sample " << at;
        ASSERT_EQ(aR, bR) << "at sample " << at;
    }
}
