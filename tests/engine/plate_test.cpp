// The mode set and the sizes a job derives from a rate.
#include <gtest/gtest.h>

#include <cmath>

#include "ir_job.h"
#include "plate.h"

using namespace tarnel;

TEST(Plate, default_plate_has_23362_sorted_modes_up_to_18kHz) {
    const std::vector<Mode> m = modes(Plate{});
    ASSERT_EQ(m.size(), 23362u);
    EXPECT_NEAR(m.front().freq, 7.6145, 5e-4);
    EXPECT_NEAR(m.back().freq, 17998.2, 0.05);
    for (size_t i = 1; i < m.size(); ++i) ASSERT_LE(m[i - 1].freq, m[i].freq) << i;
    EXPECT_LE(m.back().freq, 18000.0f);
    // The (1,1) mode couples through sin(pi x) sin(pi y) at driver and pickups.
    const double se = std::sin(M_PI * 0.52) * std::sin(M_PI * 0.53);
    EXPECT_FLOAT_EQ(m.front().left, float(se * std::sin(M_PI * 0.3) * std::sin(M_PI * 0.62)));
    EXPECT_FLOAT_EQ(m.front().right, float(se * std::sin(M_PI * 0.74) * std::sin(M_PI * 0.38)));
}

TEST(Plate, a_mode_exactly_at_the_limit_is_kept) {
    // Find an fmax whose 2 pi fmax equals the (1,1) mode's omega to the last bit.
    Plate p;
    const double kx = M_PI / p.lx, ky = M_PI / p.ly, k2 = kx * kx + ky * ky;
    const double dflex = p.youngs * p.thickness * p.thickness * p.thickness / (12 * (1 - p.poisson * p.poisson));
    const double beta = dflex / (p.density * p.thickness), tau = p.tension / (p.density * p.thickness);
    const double omega = std::sqrt(beta * k2 * k2 + tau * k2);
    double f = omega / (2 * M_PI);
    for (int i = 0; i < 8 && 2 * M_PI * f != omega; ++i) f = std::nextafter(f, 2 * M_PI * f < omega ? 1e9 : 0.0);
    ASSERT_EQ(2 * M_PI * f, omega);
    p.fmax = f;
    EXPECT_EQ(modes(p).size(), 1u);
    while (2 * M_PI * p.fmax >= omega) p.fmax = std::nextafter(p.fmax, 0.0);
    EXPECT_EQ(modes(p).size(), 0u);
}

TEST(Plate, a_plate_without_modes_synthesises_silence) {
    IRJob job;
    job.plate.fmax = 0.001;
    job.setup(8000);
    EXPECT_TRUE(job.modes.empty());
    EXPECT_EQ(job.irLen, 64000);
    job.start(2.0);
    EXPECT_TRUE(job.work(9223372036854775807L));
    for (float v : job.outL) ASSERT_EQ(v, 0.0f);
    for (float v : job.outR) ASSERT_EQ(v, 0.0f);
    EXPECT_DOUBLE_EQ(job.gain, std::sqrt(std::sqrt(0.5 * 2.0) / 1e-30));
}

TEST(IRJobSetup, sizes_follow_the_rate) {
    struct Case {
        double rate;
        int32_t irLen, fftSize, bits, headLen;
    } cases[] = {
        {44100, 352800, 524288, 19, 5292},
        {48000, 384000, 524288, 19, 5760},
        {22050, 176400, 262144, 18, 2646},
        {0.1, 1, 1, 0, 0},     // 1.07 * irLen truncates to 1
        {0.25, 2, 2, 1, 0},    // t = 2
    };
    IRJob job;
    for (const Case& c : cases) {  // one job, set up again and again: nothing of the last rate stays
        job.setup(c.rate);
        EXPECT_EQ(job.state, IRJob::Idle);
        EXPECT_EQ(job.irLen, c.irLen) << c.rate;
        EXPECT_EQ(job.fftSize, c.fftSize) << c.rate;
        EXPECT_EQ(job.fft.n, c.fftSize) << c.rate;
        EXPECT_EQ(job.fft.bits, c.bits) << c.rate;
        EXPECT_EQ(job.headLen, c.headLen) << c.rate;
        EXPECT_EQ(job.spectrum.size(), size_t(c.fftSize));
        EXPECT_EQ(job.fft.rev.size(), size_t(c.fftSize));
        EXPECT_EQ(job.fft.tw.size(), size_t(c.fftSize / 2));
        EXPECT_EQ(job.outL.size(), size_t(c.irLen));
        EXPECT_EQ(job.headR.size(), size_t(c.headLen));
        EXPECT_EQ(job.modes.size(), 23362u);
    }
    job.setup(48000);
    EXPECT_EQ(job.fft.rev[1], 1 << 18);
    EXPECT_EQ(job.fft.rev[3], 3 << 17);
    EXPECT_FLOAT_EQ(job.fft.tw[524288 / 8].real(), float(std::cos(M_PI / 4)));
    EXPECT_FLOAT_EQ(job.fft.tw[524288 / 8].imag(), float(-std::sin(M_PI / 4)));
}

// The transform's turns are made as products of a coarse and a fine turn: every entry
// still equals cos and sin of its own angle rounded to float, at every size.
TEST(IRJobSetup, transform_turns_equal_their_own_cosine_and_sine) {
    for (int32_t n = 2; n <= (1 << 20); n *= 2) {
        Fft f;
        f.build(n);
        ASSERT_EQ(f.tw.size(), size_t(n / 2));
        for (int32_t i = 0; i < n / 2; ++i) {
            const double a = 2 * M_PI * i / n;
            ASSERT_EQ(f.tw[size_t(i)], cfloat(float(std::cos(a)), float(-std::sin(a)))) << n << " " << i;
        }
    }
}

TEST(IRJobSetup, rates_with_every_mode_above_nyquist_complete_in_one_call) {
    IRJob job;
    job.setup(0.1);
    job.start(2.0);
    EXPECT_TRUE(job.work(9223372036854775807L));
    ASSERT_EQ(job.outL.size(), 1u);
    EXPECT_EQ(job.outL[0], 0.0f);
    job.setup(1e-7);  // bin numbers far outside the int32 range; an empty response
    EXPECT_EQ(job.irLen, 0);
    job.start(2.0);
    EXPECT_TRUE(job.work(9223372036854775807L));
}
