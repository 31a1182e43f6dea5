// The reverb's tone stage on its own: each control's effect measured on steady tones and
// on a loud dry input, and the neutral settings leaving the signal untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wet_tone.h"

using namespace tarnel;

namespace {

constexpr double RATE = 48000;

struct Signal {
    std::vector<double> left, right;
};

// `seconds` of a stereo wet signal (left and right tones at f, right at `rightScale`)
// through the stage at `settings`, under a dry input of amplitude `dry` (a 1 kHz sine).
Signal run(const WetToneSettings& settings, double f, double seconds, double dry = 0, double rightScale = 1) {
    WetTone tone;
    tone.configure(RATE, settings);
    const int32_t n = int32_t(seconds * RATE);
    Signal out{std::vector<double>(size_t(n)), std::vector<double>(size_t(n))};
    std::vector<float> dryIn(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        out.left[size_t(i)] = 0.5 * std::sin(2 * M_PI * f * i / RATE);
        out.right[size_t(i)] = rightScale * out.left[size_t(i)] + (rightScale == 1 ? 0.0 : 0.3 * std::cos(2 * M_PI * 1.3 * f * i / RATE));
        dryIn[size_t(i)] = float(dry * std::sin(2 * M_PI * 1000 * i / RATE));
    }
    for (int32_t i = 0; i < n; i += 256)
        tone.process(&out.left[size_t(i)], &out.right[size_t(i)], &dryIn[size_t(i)], &dryIn[size_t(i)], std::min(256, n - i), settings);
    return out;
}

double rmsDb(const std::vector<double>& x, double from) {
    double e = 0;
    const size_t start = size_t(from * RATE);
    for (size_t i = start; i < x.size(); ++i) e += x[i] * x[i];
    return 10 * std::log10(e / double(x.size() - start));
}

}  // namespace

// The cuts take 12 dB an octave past their corners (12.3 dB for a Butterworth pair; the
// high cut a little more, its zero at Nyquist near) and leave the pass band alone; the
// neutral settings pass the signal bit for bit.
TEST(WetTone, the_cuts_take_twelve_decibels_an_octave_past_their_corners) {
    const double open = rmsDb(run({}, 200, 0.5).left, 0.25);
    struct Case {
        const char* what;
        WetToneSettings s;
        double f, wantDb;
    } cases[] = {
        {"low cut 400 Hz, 200 Hz", {400, 20000, 100, 0, -30, 300}, 200, -12.3},
        {"low cut 400 Hz, 3.2 kHz", {400, 20000, 100, 0, -30, 300}, 3200, 0},
        {"high cut 4 kHz, 8 kHz", {20, 4000, 100, 0, -30, 300}, 8000, -13.5},
        {"high cut 4 kHz, 500 Hz", {20, 4000, 100, 0, -30, 300}, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double ref = rmsDb(run({}, c.f, 0.5).left, 0.25);
        EXPECT_NEAR(rmsDb(run(c.s, c.f, 0.5).left, 0.25) - ref, c.wantDb, 0.3);
    }
    EXPECT_NEAR(open, 10 * std::log10(0.125), 0.01);
    Signal plain = run({}, 300, 0.1, 0.8, 0.7);
    Signal again = plain;
    WetTone tone;
    tone.configure(RATE);
    std::vector<float> d(plain.left.size(), 0.5f);
    tone.process(again.left.data(), again.right.data(), d.data(), d.data(), int32_t(d.size()), {});
    EXPECT_EQ(plain.left, again.left);
    EXPECT_EQ(plain.right, again.right);
}

// Width 0 leaves the two channels the same; 150 widens, keeping uncorrelated power.
TEST(WetTone, width_zero_is_mono_and_wider_keeps_the_level) {
    const Signal mono = run({20, 20000, 0, 0, -30, 300}, 300, 0.3, 0, 0.4);
    for (size_t i = size_t(0.1 * RATE); i < mono.left.size(); ++i) ASSERT_EQ(mono.left[i], mono.right[i]) << i;
    const Signal wide = run({20, 20000, 150, 0, -30, 300}, 300, 0.3, 0, 0.4), plain = run({}, 300, 0.3, 0, 0.4);
    const double p0 = std::pow(10, rmsDb(plain.left, 0.1) / 10) + std::pow(10, rmsDb(plain.right, 0.1) / 10);
    const double p1 = std::pow(10, rmsDb(wide.left, 0.1) / 10) + std::pow(10, rmsDb(wide.right, 0.1) / 10);
    EXPECT_NEAR(10 * std::log10(p1 / p0), 0, 1.0);
}

// Against a dry input 20 dB over the threshold the wet is turned down by the duck's full
// amount; an input below the threshold leaves it alone.
TEST(WetTone, the_duck_turns_the_reverb_down_under_a_loud_input) {
    const double ref = rmsDb(run({}, 500, 1.0).left, 0.5);
    // Dry sine of amplitude 0.1414: RMS -20 dBFS (its mean square over 10 ms ripples by
    // a few tenths of a dB at 1 kHz).
    const double dry = 0.1 * std::sqrt(2.0);
    EXPECT_NEAR(rmsDb(run({20, 20000, 100, 12, -40, 300}, 500, 1.0, dry).left, 0.5) - ref, -12, 0.3);
    EXPECT_NEAR(rmsDb(run({20, 20000, 100, 12, -26, 300}, 500, 1.0, dry).left, 0.5) - ref, -6, 0.3);
    EXPECT_NEAR(rmsDb(run({20, 20000, 100, 12, -10, 300}, 500, 1.0, dry).left, 0.5) - ref, 0, 0.01);
}

// A stepped control on a steady tone glides: the output's largest second difference (what
// a click would raise) stays within that of the output level's own 20 ms glide through the
// same step size in dB (-12 dB), plus the tone's own.
TEST(WetTone, stepped_controls_glide_without_clicks) {
    const int32_t n = int32_t(0.6 * RATE), step = int32_t(0.3 * RATE);
    auto largestSecondDifference = [&](const std::vector<double>& y) {
        double worst = 0;
        for (size_t i = size_t(step) - 100; i + 2 < y.size(); ++i) worst = std::max(worst, std::fabs(y[i + 2] - 2 * y[i + 1] + y[i]));
        return worst;
    };
    auto tone = [&](int32_t i) { return 0.5 * std::sin(2 * M_PI * 1000 * i / RATE); };
    // The output level's glide: a one-pole over 20 ms from 0 to -12 dB.
    std::vector<double> level(static_cast<size_t>(n));
    double g = 1;
    const double k = 1 - std::exp(-1 / (0.02 * RATE)), to = std::pow(10, -12 / 20.0);
    for (int32_t i = 0; i < n; ++i) {
        if (i >= step) g += (to - g) * k;
        level[size_t(i)] = tone(i) * g;
    }
    const double allowed = largestSecondDifference(level) * 1.05;
    const struct {
        const char* what;
        WetToneSettings to;
    } steps[] = {
        {"low cut to 1 kHz", {1000, 20000, 100, 0, -30, 300}},
        {"high cut to 1 kHz", {20, 1000, 100, 0, -30, 300}},
        {"width to 0", {20, 20000, 0, 0, -30, 300}},
        {"width to 150", {20, 20000, 150, 0, -30, 300}},
        {"duck 24 dB under a loud input", {20, 20000, 100, 24, -60, 20}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        WetTone t;
        t.configure(RATE);
        std::vector<double> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        std::vector<float> dry(static_cast<size_t>(n), 0.0f);
        for (int32_t i = 0; i < n; ++i) {
            l[size_t(i)] = tone(i);
            r[size_t(i)] = 0.6 * tone(i + 7);
            if (i >= step) dry[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 300 * i / RATE));
        }
        for (int32_t i = 0; i < n; i += 64)
            t.process(&l[size_t(i)], &r[size_t(i)], &dry[size_t(i)], &dry[size_t(i)], std::min(64, n - i),
                      i >= step ? s.to : WetToneSettings{});
        EXPECT_LE(largestSecondDifference(l), allowed);
        EXPECT_LE(largestSecondDifference(r), allowed);
    }
}
