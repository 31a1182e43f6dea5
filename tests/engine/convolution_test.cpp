// The wet path against a direct convolution computed here, and its parts.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace

TEST(Convolution, equals_direct_convolution_across_every_tier_and_cycle) {
    // At an engine rate of 2 kHz the IR has 16000 samples: direct taps, 31 short and
    // 2 long partitions, and a random input runs across many blocks and long cycles.
    const std::vector<float> irL = noise(16000, 1, 0.05f), irR = noise(16000, 2, 0.05f);
    auto e = engineWithIR(2000, [&](int k) { return irL[size_t(k)]; }, [&](int k) { return irR[size_t(k)]; });
    ASSERT_EQ(e->factor, 1);
    ASSERT_EQ(e->sets[0]->longCount, 2);
    e->bassCoef = 1.0;
    const std::vector<float> x = noise(20000, 3);
    const std::vector<double> refL = directConvolution(x, irL), refR = directConvolution(x, irR);
    double worst = 0, peak = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        double l, r;
        e->wetStep(x[n], l, r);
        worst = std::max({worst, std::fabs(l - refL[n]), std::fabs(r - refR[n])});
        peak = std::max({peak, std::fabs(refL[n]), std::fabs(refR[n])});
    }
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(worst, 2e-5 * peak);
}

TEST(Convolution, an_impulse_reads_out_the_ir_with_zero_latency) {
    // Marks at and beside every tier boundary; the rest of the IR is silent.
    const int marks[] = {0, 1, 255, 256, 257, 511, 4095, 4096, 8191, 8192, 8193, 12287, 12288, 15999};
    auto value = [&](int k, float sign) {
        for (int m : marks)
            if (k == m) return sign * (0.25f + k * 1e-5f);
        return 0.0f;
    };
    for (int offset : {0, 100, 255, 4000}) {  // the impulse at different places in a block and cycle
        auto e = engineWithIR(2000, [&](int k) { return value(k, 1); }, [&](int k) { return value(k, -1); });
        e->bassCoef = 1.0;
        double l, r;
        for (int i = 0; i < offset; ++i) e->wetStep(0, l, r);
        for (int k = 0; k < 16200; ++k) {
            e->wetStep(k == 0 ? 1.0 : 0.0, l, r);
            ASSERT_NEAR(l, value(k, 1), 2e-6) << "offset " << offset << " sample " << k;
            ASSERT_NEAR(r, value(k, -1), 2e-6) << "offset " << offset << " sample " << k;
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
