// The vectorised per-mode loops against the plain arithmetic they replace.
#include <gtest/gtest.h>

#include <algorithm>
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

// The mode's closed form at bin k, with one complex division per damped exponential.
std::complex<double> closedFormAt(const SpectrumMode& m, int n, int k) {
    const std::complex<double> z = std::polar(1.0, 2 * M_PI * (m.g - k) / n);
    std::complex<double> sum = 0;
    for (int j = 0; j < 3; ++j) sum += std::complex<double>(m.numRe[j], m.numIm[j]) / (1.0 - m.base[j] * z);
    return sum;
}

SpectrumMode sampleMode(int n, double g, double r, double e, int hw) {
    SpectrumMode m{};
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
    m.g = g;
    m.eRe = std::cos(2 * M_PI * g / n);
    m.eIm = std::sin(2 * M_PI * g / n);
    m.a = 0.5 * 0.3;
    m.b = -0.5 * 0.7;
    return m;
}

// Bands at both ends of the spectrum and in the middle, narrow and wide, sharp and damped,
// for a transform of about ten seconds (as the synthesis's, 8.6 to 17 s).
std::vector<SpectrumMode> sampleModes(int n) {
    const double e = std::exp(-1 / (0.015 * n / 10));
    return {sampleMode(n, 1000.25, 0.99995, e, 700), sampleMode(n, 40.0, 0.9999999, e, 32),
            sampleMode(n, n / 2 - 3.5, 0.999, e, 40), sampleMode(n, 5000.5, 0.9999, e, 1500),
            sampleMode(n, n / 2 - 300.25, 0.99999, e, 699)};
}

}  // namespace

// Each mode within float rounding of the recurrence in double, at every length (whole
// segments and a rest); a group's sums reach the head only when flushed, and are cleared.
TEST(Kernels, head_matches_the_two_term_recurrence) {
    for (const Table* t : {&generic(), &best()}) {
        for (HeadMode m : {HeadMode{0.99999, 0.001, 0.4, -0.2}, HeadMode{0.9995, 2.3, -1.0, 0.5},
                           HeadMode{0.98, 3.1, 0.25, 0.25}}) {
            for (int len : {0, 1, 5, 16, 33, 64, 200, 5760}) {
                std::vector<float> gl(size_t(len) + 1, 0.0f), gr(size_t(len) + 1, 0.0f);
                std::vector<double> hl(size_t(len) + 1, 1.0), hr(size_t(len) + 1, -1.0);
                t->head(gl.data(), gr.data(), len, m);
                EXPECT_EQ(gl[size_t(len)], 0.0f);  // nothing past the head
                t->flush(hl.data(), hr.data(), gl.data(), gr.data(), len);
                const std::vector<double> y = headByRecurrence(m, len);
                for (int k = 0; k < len; ++k) {
                    ASSERT_NEAR(hl[k], 1.0 + m.left * y[k], 3e-7) << k;
                    ASSERT_NEAR(hr[k], -1.0 + m.right * y[k], 3e-7) << k;
                    ASSERT_EQ(gl[k], 0.0f);
                }
                EXPECT_EQ(hl[size_t(len)], 1.0);
            }
        }
    }
}

// Near the mode bin by bin; further away through the node sums, interpolated: both
// against the closed form, nothing outside the band, and with every bin exact the
// interpolation changes nothing.
TEST(Kernels, spectrum_matches_the_closed_form_bin_by_bin_and_through_the_nodes) {
    const int n = 1 << 16;
    GridTables tables;
    tables.build(n);
    for (const Table* t : {&generic(), &best()}) {
        for (int32_t near : {INT32_MAX, tables.grid.near}) {
            SpectrumGrid grid = tables.grid;
            grid.near = near;
            for (const SpectrumMode& m : sampleModes(n)) {
                std::vector<cfloat> spec(static_cast<size_t>(n));
                std::vector<double> nodes(size_t(grid.blocks) * NODE_STRIDE);
                const int32_t points = t->spectrum(spec.data(), nodes.data(), grid, m, 0, INT32_MAX);
                if (near == INT32_MAX) {
                    EXPECT_EQ(points, m.hi - m.lo + 1);
                    EXPECT_TRUE(std::all_of(nodes.begin(), nodes.end(), [](double v) { return v == 0; }));
                } else if (m.hi - m.lo > 4 * BLOCK) {
                    EXPECT_LT(points, (m.hi - m.lo + 1) / 2);
                }
                t->interpolate(spec.data(), nodes.data(), grid, 0, grid.blocks);
                for (int k = m.lo; k <= m.hi; ++k) {
                    const std::complex<double> s = closedFormAt(m, n, k);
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

// Blocks written in slices (as the synthesis's threads write them) hold exactly what one
// pass over every block writes: each block starts its own phasor.
TEST(Kernels, spectrum_in_slices_of_blocks_matches_one_pass) {
    const int n = 1 << 16;
    GridTables tables;
    tables.build(n);
    const SpectrumGrid& grid = tables.grid;
    const std::vector<SpectrumMode> modes = sampleModes(n);
    for (const Table* t : {&generic(), &best()})
        for (int32_t edge : {1, 5, 16, 17, 40, 90, grid.blocks - 2}) {
            std::vector<cfloat> whole(static_cast<size_t>(n)), sliced(static_cast<size_t>(n));
            std::vector<double> wholeNodes(size_t(grid.blocks) * NODE_STRIDE), slicedNodes(wholeNodes);
            for (const SpectrumMode& m : modes) t->spectrum(whole.data(), wholeNodes.data(), grid, m, 0, grid.blocks);
            t->interpolate(whole.data(), wholeNodes.data(), grid, 0, grid.blocks);
            for (auto [from, to] : {std::pair{edge, grid.blocks}, std::pair{0, edge}}) {
                for (const SpectrumMode& m : modes) t->spectrum(sliced.data(), slicedNodes.data(), grid, m, from, to);
                t->interpolate(sliced.data(), slicedNodes.data(), grid, from, to);
            }
            ASSERT_EQ(0, std::memcmp(whole.data(), sliced.data(), whole.size() * sizeof(cfloat))) << "edge " << edge;
        }
}
