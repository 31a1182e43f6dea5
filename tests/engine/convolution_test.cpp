// The wet path against a direct convolution computed here, and its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "conv_kernels.h"
#include "engine_fixture.h"

using namespace tarnel;
using namespace enginetest;

namespace {

// y[n] = sum over k of ir[k] x[n - k], in double.
std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& ir) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t k = 0; k <= n && k < ir.size(); ++k) y[n] += double(ir[k]) * x[n - k];
    return y;
}

// The largest difference between the wet path driven by x and the references, and the
// references' peak.
void compareRun(tarnel::Reverb& e, const std::vector<float>& x, const std::vector<double>& refL,
                const std::vector<double>& refR, double& worst, double& peak) {
    worst = peak = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        double l, r;
        e.wetStep(x[n], l, r);
        worst = std::max({worst, std::fabs(l - refL[n]), std::fabs(r - refR[n])});
        peak = std::max({peak, std::fabs(refL[n]), std::fabs(refR[n])});
    }
}

// An engine at `rate` whose IR is silent but for marks (left positive, right negative,
// each a little larger than the one before: 0.25 + k * slope) reads them out exactly, at
// zero latency, for an impulse that comes after each of `offsets` silent samples (and
// has `tailTiers` tail tiers, when given).
void expectMarksReadOut(double rate, const std::vector<int>& marks, float slope, std::initializer_list<int> offsets,
                        int samples, int32_t tailTiers = -1) {
    auto value = [&](int k, float sign) {
        for (int m : marks)
            if (k == m) return sign * (0.25f + float(k) * slope);
        return 0.0f;
    };
    for (int offset : offsets) {
        auto e = engineWithIR(rate, [&](int k) { return value(k, 1); }, [&](int k) { return value(k, -1); });
        if (tailTiers >= 0) {
            ASSERT_EQ(e->tailTiers, tailTiers);
        }
        e->bassCoef = 1.0;
        double l, r;
        for (int i = 0; i < offset; ++i) e->wetStep(0, l, r);
        for (int k = 0; k < samples; ++k) {
            e->wetStep(k == 0 ? 1.0 : 0.0, l, r);
            ASSERT_NEAR(l, value(k, 1), 2e-6) << "offset " << offset << " sample " << k;
            ASSERT_NEAR(r, value(k, -1), 2e-6) << "offset " << offset << " sample " << k;
        }
    }
}

}  // namespace

TEST(Convolution, equals_direct_convolution_across_every_tier_and_cycle) {
    // At an engine rate of 2 kHz the IR has 16000 samples: direct taps, 31 short and
    // 2 partitions of the first tail tier, and a random input runs across many blocks and cycles.
    const std::vector<float> irL = noise(16000, 1, 0.05f), irR = noise(16000, 2, 0.05f);
    auto e = engineWithIR(2000, [&](int k) { return irL[size_t(k)]; }, [&](int k) { return irR[size_t(k)]; });
    ASSERT_EQ(e->factor, 1);
    ASSERT_EQ(e->sw.sets[0]->tailCount[0], 2);
    e->bassCoef = 1.0;
    const std::vector<float> x = noise(20000, 3);
    const std::vector<double> refL = directConvolution(x, irL), refR = directConvolution(x, irR);
    double worst, peak;
    compareRun(*e, x, refL, refR, worst, peak);
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(worst, 2e-5 * peak);
}

TEST(Convolution, an_impulse_reads_out_the_ir_with_zero_latency) {
    // Marks at and beside every tier boundary of a 2 kHz response (16000 samples); the
    // impulse at different places in a block and cycle.
    expectMarksReadOut(2000, {0, 1, 255, 256, 257, 511, 4095, 4096, 8191, 8192, 8193, 12287, 12288, 15999}, 1e-5f,
                       {0, 100, 255, 4000}, 16200);
}

TEST(Convolution, marks_at_every_tier_boundary_and_the_end_read_out_exactly_anywhere_in_the_cycles) {
    // At 8 kHz the response has 64000 samples: both tail tiers (6 partitions of 4096 from
    // 8192, 2 of 16384 from 32768). The impulse comes at offsets across the second tier's
    // cycle of 16384.
    expectMarksReadOut(8000,
                       {0, 255, 256, 8191, 8192, 12287, 12288, 32767, 32768, 32769, 49151, 49152, 63998, 63999},
                       1e-6f, {0, 1, 4095, 10000, 16383, 25000}, 64100, 2);
}

TEST(Convolution, equals_direct_convolution_for_responses_of_every_length_at_both_ends_of_the_rates) {
    // The smallest common rate and the largest engine rate (just under the rate reduction,
    // 704 000 samples). Sparse responses keep the reference cheap: random taps, always the
    // first and the last sample, over lengths that end in every tier.
    for (double rate : {8000.0, 87999.0}) {
        tarnel::Reverb probe;
        probe.configure(rate);
        const int32_t full = probe.irLen;
        for (int32_t len : {300, 8193, 32769, 50000, full / 2, full}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(len) + " samples");
            std::mt19937 gen{uint32_t(len)};
            std::uniform_int_distribution<int32_t> at(0, len - 1);
            std::uniform_real_distribution<float> amp(-0.3f, 0.3f);
            std::vector<float> irL(size_t(len), 0.0f), irR(size_t(len), 0.0f);
            std::vector<int32_t> taps{0, len - 1};
            for (int i = 0; i < 60; ++i) taps.push_back(at(gen));
            for (int32_t k : taps) {
                irL[size_t(k)] = amp(gen);
                irR[size_t(k)] = amp(gen);
            }
            auto e = engineWithIR(
                rate, [&](int k) { return k < len ? irL[size_t(k)] : 0.0f; },
                [&](int k) { return k < len ? irR[size_t(k)] : 0.0f; });
            e->bassCoef = 1.0;
            const std::vector<float> x = noise(size_t(len) + 5000, 11);
            std::vector<double> refL(x.size(), 0.0), refR(x.size(), 0.0);
            std::sort(taps.begin(), taps.end());
            taps.erase(std::unique(taps.begin(), taps.end()), taps.end());
            for (int32_t k : taps)
                for (size_t n = size_t(k); n < x.size(); ++n) {
                    refL[n] += double(irL[size_t(k)]) * x[n - size_t(k)];
                    refR[n] += double(irR[size_t(k)]) * x[n - size_t(k)];
                }
            double worst, peak;
            compareRun(*e, x, refL, refR, worst, peak);
            EXPECT_GT(peak, 0.5);
            EXPECT_LT(worst, 2e-5 * peak);
        }
    }
}

TEST(Convolution, forward_then_inverse_transform_gives_the_input_back) {
    for (int n : {512, 8192}) {
        Fft f;
        f.build(n);
        const std::vector<float> re = noise(size_t(n), 4), im = noise(size_t(n), 5);
        std::vector<cfloat> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) x[i] = cfloat(re[i], im[i]);
        std::vector<cfloat> y = x;
        conv::transform(f, y.data(), false);
        // Bin 1 of the forward transform is sum x[j] e^(-2 pi i j / n).
        std::complex<double> bin1 = 0;
        for (int j = 0; j < n; ++j) bin1 += std::complex<double>(x[j]) * std::polar(1.0, -2 * M_PI * j / n);
        EXPECT_NEAR(y[1].real(), bin1.real(), 1e-3);
        EXPECT_NEAR(y[1].imag(), bin1.imag(), 1e-3);
        conv::transform(f, y.data(), true);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(y[i].real() / n, x[i].real(), 1e-5) << i;
            ASSERT_NEAR(y[i].imag() / n, x[i].imag(), 1e-5) << i;
        }
    }
}

TEST(Convolution, clear_history_silences_the_next_sample) {
    auto e = engineWithIR(2000, [](int k) { return k < 12000 ? 0.1f : 0.0f; }, [](int) { return 0.05f; });
    const std::vector<float> x = noise(5000, 6);
    double l, r;
    for (float v : x) e->wetStep(v, l, r);
    EXPECT_NE(l, 0.0);
    e->clearHistory();
    for (int i = 0; i < 20000; ++i) {
        e->wetStep(0, l, r);
        ASSERT_EQ(l, 0.0) << i;
        ASSERT_EQ(r, 0.0) << i;
    }
}

TEST(Convolution, high_pass_flushes_tiny_and_nan_outputs_to_zero) {
    auto e = passThroughEngine(2000);
    double l, r;
    e->wetStep(1e-31, l, r);
    EXPECT_EQ(l, 0.0);
    e->wetStep(std::nan(""), l, r);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(r, 0.0);
}
