// Block processing: mix, gain, smoothing, pre-delay, bass cut, bad input and settings,
// the rate reduction, and no allocation on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "alloc_counter.h"
#include "engine_fixture.h"

using namespace tarnel;
using namespace enginetest;

namespace {

Setting setting(double mix, double output, double preDelay = 0, double bass = 0) {
    return {0.357, mix, output, preDelay, bass};
}

// Runs a block of n samples of `in` (mono) and returns the left output.
std::vector<float> run(Reverb& e, const std::vector<float>& in, const Setting& s, std::vector<float>* right = nullptr) {
    std::vector<float> l(in.size()), r(in.size());
    e.process(in.data(), nullptr, l.data(), r.data(), int(in.size()), s);
    if (right) *right = r;
    return l;
}

}  // namespace

TEST(Block, mix_and_gain_of_dry_and_wet) {
    // The wet path is a plain tap of 0.5 (left) and -0.25 (right), the high-pass transparent.
    auto e = engineWithIR(2000, [](int k) { return k == 0 ? 0.5f : 0.0f; }, [](int k) { return k == 0 ? -0.25f : 0.0f; });
    e->bassCoef = 1.0;
    const std::vector<float> x = noise(300, 11);
    std::vector<float> right;
    std::vector<float> left = run(*e, x, setting(0, 0.5), &right);  // first block: no fade in
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_FLOAT_EQ(left[i], x[i]);
        ASSERT_FLOAT_EQ(right[i], x[i]);
    }
    auto w = engineWithIR(2000, [](int k) { return k == 0 ? 0.5f : 0.0f; }, [](int k) { return k == 0 ? -0.25f : 0.0f; });
    w->bassCoef = 1.0;
    left = run(*w, x, setting(1, 1.0), &right);  // all wet at +24 dB
    const double g = std::pow(10.0, 1.2);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(left[i], 0.5 * x[i] * g, 1e-4);
        ASSERT_NEAR(right[i], -0.25 * x[i] * g, 1e-4);
    }
}

TEST(Block, runs_of_any_length_equal_each_other_and_the_sample_path) {
    // At 8 kHz (both tail tiers), wet only at unity gain, a gliding pre-delay: host blocks
    // of mixed lengths against blocks of 256 (bit for bit), and against the wet path run a
    // sample at a time (whose direct taps sum in another order).
    auto ir = [](int k) { return 0.3f * std::sin(0.37f * float(k)) * std::exp(-float(k) * 2e-4f); };
    auto mixed = engineWithIR(8000, ir, [&](int k) { return ir(k + 11); });
    auto whole = engineWithIR(8000, ir, [&](int k) { return ir(k + 11); });
    auto single = engineWithIR(8000, ir, [&](int k) { return ir(k + 11); });
    const Setting s = setting(1.0, 0.5, 0.3);
    const std::vector<float> x = noise(70000, 21);
    std::vector<float> a(x.size()), ar(x.size()), b(x.size()), br(x.size());
    const int lengths[] = {1, 64, 100, 256, 1000, 7};
    for (size_t i = 0, c = 0; i < x.size(); ++c) {
        const size_t n = std::min(x.size() - i, size_t(lengths[c % 6]));
        mixed->process(&x[i], nullptr, &a[i], &ar[i], int(n), s);
        i += n;
    }
    for (size_t i = 0; i < x.size(); i += 256) {
        const size_t n = std::min(x.size() - i, size_t(256));
        whole->process(&x[i], nullptr, &b[i], &br[i], int(n), s);
    }
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(ar.data(), br.data(), ar.size() * sizeof(float)));

    single->process(nullptr, nullptr, nullptr, nullptr, 0, s);  // takes the targets
    double worst = 0, peak = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double l, r;
        single->wetStep(x[i], l, r);
        worst = std::max({worst, std::fabs(l - a[i]), std::fabs(r - ar[i])});
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(worst, 1e-5 * peak);
}

TEST(Block, targets_from_the_setting) {
    struct Case {
        double mix, output;
        double wantMix, wantGain;
    } cases[] = {
        {0.3, 0.5, 0.3, 1.0},
        {1.7, 1.3, 1.0, std::pow(10.0, 1.2)},
        {-1, 0.0, 0.0, std::pow(10.0, -1.2)},
        {std::nan(""), std::nan(""), 0.0, std::pow(10.0, -1.2)},
        {0.5, 0.75, 0.5, std::pow(10.0, 0.6)},
    };
    for (const Case& c : cases) {
        auto e = passThroughEngine(2000);
        std::vector<float> in(1, 0.0f), out(1), out2(1);
        e->process(in.data(), nullptr, out.data(), out2.data(), 1, setting(c.mix, c.output));
        EXPECT_DOUBLE_EQ(e->mixNow, c.wantMix);
        EXPECT_NEAR(e->gainNow, c.wantGain, 1e-12);
    }
}

TEST(Block, mix_and_gain_glide_with_a_20ms_time_constant) {
    auto e = passThroughEngine(48000);
    std::vector<float> in(1, 0.0f), l(1), r(1);
    e->process(in.data(), nullptr, l.data(), r.data(), 1, setting(0, 0.5));
    std::vector<float> block(960, 0.0f), bl(960), br(960);  // 0.02 s at 48 kHz
    e->process(block.data(), nullptr, bl.data(), br.data(), 960, setting(1, 0.5));
    EXPECT_NEAR(e->mixNow, 1 - std::exp(-1.0), 1e-3);
}

TEST(Block, pre_delay_fractional_and_clamped) {
    auto e = passThroughEngine(2000);
    // sqrt(0.5) means 100 ms: 200 engine samples; the delay glides there.
    const Setting s = setting(1, 0.5, std::sqrt(0.5));
    std::vector<float> in(1, 0.0f), l(1), r(1);
    e->process(in.data(), nullptr, l.data(), r.data(), 1, s);
    EXPECT_DOUBLE_EQ(e->preDelayTarget, 200.0);
    e->process(in.data(), nullptr, l.data(), r.data(), 1, setting(1, 0.5, 2.0));
    EXPECT_DOUBLE_EQ(e->preDelayTarget, 400.0);  // at most 0.2 s

    // A fractional delay of 10.25 samples interpolates between 10 and 11 back.
    auto f = passThroughEngine(2000);
    f->preDelayNow = f->preDelayTarget = 10.25;
    double out[20];
    for (int i = 0; i < 20; ++i) {
        double rr;
        f->wetStep(i == 0 ? 1.0 : 0.0, out[i], rr);
    }
    EXPECT_NEAR(out[10], 0.75, 1e-6);
    EXPECT_NEAR(out[11], 0.25, 1e-6);

    // Beyond the line the read position stops at P - 3.
    auto g = passThroughEngine(2000);
    g->preDelayNow = g->preDelayTarget = 1e9;
    const int P = int(g->preDelayLine.size());
    std::vector<double> o(static_cast<size_t>(P));
    for (int i = 0; i < P; ++i) {
        double rr;
        g->wetStep(i == 0 ? 1.0 : 0.0, o[size_t(i)], rr);
    }
    EXPECT_NEAR(o[size_t(P - 3)], 1.0, 1e-6);
}

TEST(Block, bass_cut_steps) {
    struct Case {
        double value;
        int step;
    } cases[] = {{0.49, 0}, {0.5, 1}, {1.4, 1}, {2.5, 3}, {7, 3}, {-1, 0}, {std::nan(""), 0}, {2.0, 2}};
    for (const Case& c : cases) {
        auto e = passThroughEngine(2000);
        std::vector<float> in(1, 0.0f), l(1), r(1);
        e->bassStep = -1;  // force the coefficient to be made for the step
        e->process(in.data(), nullptr, l.data(), r.data(), 1, setting(1, 0.5, 0, c.value));
        EXPECT_EQ(e->bassStep, c.step) << c.value;
        EXPECT_DOUBLE_EQ(e->bassCoef, std::exp(-2 * M_PI * BASSCUT[c.step] / 2000)) << c.value;
    }
    // Only a change of step recomputes the coefficient.
    auto e = passThroughEngine(2000);
    std::vector<float> in(1, 0.0f), l(1), r(1);
    e->process(in.data(), nullptr, l.data(), r.data(), 1, setting(1, 0.5, 0, 0.2));
    EXPECT_EQ(e->bassCoef, 1.0);  // step 0 as before: the test's transparent pole stays
}

TEST(Block, non_finite_input_gives_finite_output) {
    auto e = engineWithIR(2000, [](int k) { return k < 100 ? 0.3f : 0.0f; }, [](int k) { return k < 50 ? 0.2f : 0.0f; });
    std::vector<float> in = noise(1000, 12);
    in[10] = std::numeric_limits<float>::quiet_NaN();
    in[20] = std::numeric_limits<float>::infinity();
    in[30] = -std::numeric_limits<float>::infinity();
    std::vector<float> in2 = in;
    in2[40] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> l(1000), r(1000);
    e->process(in.data(), in2.data(), l.data(), r.data(), 1000, setting(0.5, 0.5));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
    }
    EXPECT_EQ(std::fabs(l[40] - 0.5f * 0 - l[40]), 0.0f);
}

TEST(Block, rate_reduction_delays_by_firLen_minus_one_with_unit_gain) {
    struct Case {
        double rate;
        int factor, taps, delay;
    } cases[] = {{96000, 2, 24, 47}, {192000, 4, 24, 95}, {88200, 2, 32, 63}};
    for (const Case& c : cases) {
        auto e = passThroughEngine(c.rate);
        ASSERT_EQ(e->factor, c.factor);
        ASSERT_EQ(e->firTaps, c.taps);
        ASSERT_EQ(e->firLen, c.factor * c.taps);
        double sum = 0;
        for (int i = 0; i < e->firLen; ++i) {
            ASSERT_DOUBLE_EQ(e->fir[size_t(i)], e->fir[size_t(e->firLen - 1 - i)]);
            sum += e->fir[size_t(i)];
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
        // An impulse comes back centred firLen - 1 host samples later.
        std::vector<float> in(400, 0.0f), l(400), r(400);
        in[0] = 1.0f;
        e->process(in.data(), nullptr, l.data(), r.data(), 400, setting(1, 0.5));
        int peak = 0;
        for (int i = 0; i < 400; ++i)
            if (std::fabs(l[i]) > std::fabs(l[size_t(peak)])) peak = i;
        EXPECT_EQ(peak, c.delay) << c.rate;
        // A constant comes out at the same level.
        std::vector<float> dc(4000, 0.5f);
        std::vector<float> dl(4000), dr(4000);
        e->process(dc.data(), nullptr, dl.data(), dr.data(), 4000, setting(1, 0.5));
        EXPECT_NEAR(dl[3999], 0.5, 1e-4) << c.rate;
        EXPECT_NEAR(dr[3999], 0.5, 1e-4) << c.rate;
    }
}

TEST(Block, no_heap_allocation_while_processing) {
    auto e = engineWithIR(48000, [](int k) { return std::exp(-k * 1e-4f) * (k % 7 == 0 ? 0.1f : -0.05f); },
                          [](int k) { return std::exp(-k * 1e-4f) * (k % 5 == 0 ? 0.1f : -0.05f); });
    const std::vector<float> x = noise(256, 13);
    std::vector<float> l(256), r(256);
    e->process(x.data(), x.data(), l.data(), r.data(), 256, setting(0.3, 0.5, 0.3, 1));  // sound before the switch
    e->sw.pendingSet = setWithIR(*e, [](int k) { return k < 1000 ? 0.01f : 0.0f; }, [](int k) { return k < 1000 ? 0.01f : 0.0f; });
    e->markPending({2.0, {}});
    HeapScope scope;
    for (int b = 0; b < 200; ++b) e->process(x.data(), x.data(), l.data(), r.data(), 256, setting(0.3, 0.5, 0.3, 1));
    EXPECT_EQ(scope.allocated(), 0);
    EXPECT_EQ(scope.released(), 0);
    EXPECT_EQ(e->sw.active, 1);  // the switch ran inside the counted calls
}
