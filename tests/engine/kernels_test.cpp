// The vectorised per-mode loops against the plain arithmetic they replace.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <utility>
#include <vector>

#include "synth_kernels.h"

using namespace tarnel;
using namespace tarnel::kernels;

namespace {

// y0 = 1, y1 = r c, yk = 2 r c y(k-1) - r^2 y(k-2).
std::vector<double> headByRecurrence(const HeadMode& m, int len) {
    std::vector<double> y(static_cast<size_t>(len));
    const double c = std::cos(m.theta);
    for (int k = 0; k < len; ++k)
        y[k] = k == 0 ? 1 : k == 1 ? m.r * c : 2 * m.r * c * y[k - 1] - m.r * m.r * y[k - 2];
    return y;
}

// Bin by bin, with one complex division per damped exponential.
std::vector<std::complex<double>> spectrumByBins(const SpectrumMode& m) {
    std::vector<std::complex<double>> out;
    double c = std::cos(m.phi), s = std::sin(m.phi);
    for (int k = m.lo; k <= m.hi; ++k) {
        std::complex<double> sum = 0;
        for (int j = 0; j < 3; ++j)
            sum += std::complex<double>(m.numRe[j], m.numIm[j]) / (1.0 - m.base[j] * std::complex<double>(c, s));
        out.push_back(sum);
        const double nc = m.rc * c - m.rs * s;
        s = m.rc * s + m.rs * c;
        c = nc;
    }
    return out;
}

SpectrumMode sampleMode(int n, double g, double r, double e, int hw) {
    SpectrumMode m{};
    m.n = n;
    m.lo = std::max(int(std::floor(g)) - hw, 1);
    m.hi = std::min(int(std::ceil(g)) + hw, n / 2 - 1);
    const double w[3] = {1, -2, 1};
    m.base[0] = r;
    m.base[1] = r * e;
    m.base[2] = r * e * e;
    for (int j = 0; j < 3; ++j) {
        const double p = std::pow(m.base[j], n);
        m.numRe[j] = w[j] * (1 - p * std::cos(2 * M_PI * g));
        m.numIm[j] = -w[j] * p * std::sin(2 * M_PI * g);
    }
    m.phi = 2 * M_PI * (g - m.lo) / n;
    m.rc = std::cos(-2 * M_PI / n);
    m.rs = std::sin(-2 * M_PI / n);
    m.a = 0.5 * 0.3;
    m.b = -0.5 * 0.7;
    return m;
}

}  // namespace

TEST(Kernels, head_matches_the_two_term_recurrence) {
    for (const Table* t : {&generic(), &best()}) {
        for (HeadMode m : {HeadMode{0.99999, 0.001, 0.4, -0.2}, HeadMode{0.9995, 2.3, -1.0, 0.5},
                           HeadMode{0.98, 3.1, 0.25, 0.25}}) {
            for (int len : {0, 1, 5, 16, 33, 5760}) {
                std::vector<double> hl(size_t(len) + 1, 1.0), hr(size_t(len) + 1, -1.0);
                t->head(hl.data(), hr.data(), len, m);
                const std::vector<double> y = headByRecurrence(m, len);
                for (int k = 0; k < len; ++k) {
                    ASSERT_NEAR(hl[k], 1.0 + m.left * y[k], 1e-9) << k;
                    ASSERT_NEAR(hr[k], -1.0 + m.right * y[k], 1e-9) << k;
                }
                EXPECT_EQ(hl[size_t(len)], 1.0);  // nothing past the head
            }
        }
    }
}

TEST(Kernels, spectrum_matches_bin_by_bin_division) {
    const int n = 1 << 16;
    const double e = std::exp(-1 / (0.015 * 48000));
    for (const Table* t : {&generic(), &best()}) {
        for (SpectrumMode m : {sampleMode(n, 1000.25, 0.99995, e, 700), sampleMode(n, 40.0, 0.9999999, e, 32),
                               sampleMode(n, n / 2 - 3.5, 0.999, e, 40)}) {
            std::vector<cfloat> spec(static_cast<size_t>(n));
            t->spectrum(spec.data(), m);
            const auto ref = spectrumByBins(m);
            for (int k = m.lo; k <= m.hi; ++k) {
                const std::complex<double> s = ref[size_t(k - m.lo)];
                const std::complex<double> ab(m.a, m.b);
                const std::complex<double> up = ab * s, down = ab * std::conj(s);
                const double tol = 1e-5 * (std::abs(s) + 1e-3);
                ASSERT_NEAR(spec[k].real(), up.real(), tol) << k;
                ASSERT_NEAR(spec[k].imag(), up.imag(), tol) << k;
                ASSERT_NEAR(spec[n - k].real(), down.real(), tol) << k;
                ASSERT_NEAR(spec[n - k].imag(), down.imag(), tol) << k;
            }
            EXPECT_EQ(spec[m.lo - 1], cfloat(0, 0));
            if (m.hi + 1 < n / 2) {
                EXPECT_EQ(spec[m.hi + 1], cfloat(0, 0));
            }
            EXPECT_EQ(spec[0], cfloat(0, 0));
        }
    }
}

// The synthesis's transform stages, which run four butterflies at a time where the
// processor can: every stage, any range of butterflies (starting and ending mid-block),
// both directions, the same bits as one butterfly after another.
TEST(Kernels, butterflies_round_exactly_as_one_at_a_time) {
    auto plain = [](const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
        const int32_t half = 1 << stage, stride = f.n >> (stage + 1);
        for (int32_t j = from; j < to; ++j) {
            const int32_t k = j & (half - 1), a = (j >> stage) * 2 * half + k;
            cfloat w = f.tw[size_t(k) * size_t(stride)];
            if (inverse) w = std::conj(w);
            const cfloat t(x[a + half].real() * w.real() - x[a + half].imag() * w.imag(),
                           x[a + half].real() * w.imag() + x[a + half].imag() * w.real());
            const cfloat xa = x[a];
            x[a + half] = cfloat(xa.real() - t.real(), xa.imag() - t.imag());
            x[a] = cfloat(xa.real() + t.real(), xa.imag() + t.imag());
        }
    };
    Fft f;
    f.build(1 << 12);
    std::vector<cfloat> input(size_t(f.n));
    for (int32_t i = 0; i < f.n; ++i) input[size_t(i)] = cfloat(std::sin(0.37f * i) * 3.1f, std::cos(1.3f * i) - 0.2f);
    for (bool inverse : {false, true})
        for (int32_t stage = 0; stage < f.bits; ++stage)
            for (auto [from, to] : {std::pair{0, f.n / 2}, std::pair{3, 1030}, std::pair{5, 6}, std::pair{1024, 2047}}) {
                std::vector<cfloat> a(input), b(input);
                butterflies(f, a.data(), stage, from, to, inverse);
                plain(f, b.data(), stage, from, to, inverse);
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(cfloat)))
                    << "stage " << stage << " from " << from << " inverse " << inverse;
            }
}

// A slice of a band that resumes its phasor from advance() writes exactly the bins the
// whole band's run writes there: for edges before, at and far into the band (past the
// 64-step renormalisation), several modes at once and one alone.
TEST(Kernels, spectrum_resumed_by_advance_matches_the_run_from_the_band_start) {
    const int n = 1 << 16;
    const double e = std::exp(-1 / (0.015 * 48000));
    const std::vector<SpectrumMode> modes = {sampleMode(n, 1000.25, 0.99995, e, 700),
                                             sampleMode(n, 1020.5, 0.9999, e, 900), sampleMode(n, 40.0, 0.9999999, e, 32),
                                             sampleMode(n, 990.75, 0.99999, e, 650), sampleMode(n, 1400.0, 0.9995, e, 500)};
    for (const Table* t : {&generic(), &best()})
        for (int32_t from : {0, 302, 303, 305, 1000, 1001, 1299, 1700}) {
            for (int32_t count : {1, int32_t(modes.size())}) {
                std::vector<SpectrumMode> slice(modes.begin(), modes.begin() + count);
                for (SpectrumMode& m : slice) m.from = from;
                std::vector<PhasorAt> starts(slice.size());
                t->advance(slice.data(), count, starts.data());
                std::vector<cfloat> whole(static_cast<size_t>(n)), resumed(static_cast<size_t>(n));
                for (int32_t i = 0; i < count; ++i) {
                    t->spectrum(whole.data(), slice[size_t(i)]);
                    SpectrumMode m = slice[size_t(i)];
                    m.start = &starts[size_t(i)];
                    t->spectrum(resumed.data(), m);
                }
                ASSERT_EQ(0, std::memcmp(whole.data(), resumed.data(), whole.size() * sizeof(cfloat)))
                    << "from " << from << " modes " << count;
            }
        }
}
