// Both versions of the convolution kernels (plain and vector) against plain arithmetic.
#include <gtest/gtest.h>

#include <complex>

#include "conv_kernels_table.h"
#include "engine_fixture.h"

using namespace tarnel;
using namespace enginetest;

namespace {

// The 2n draws are taken in pairs, real part then imaginary part. One seed fixes the whole array,
// so every run and both kernel tables see the same data.
std::vector<cfloat> complexNoise(size_t n, unsigned seed) {
    const std::vector<float> v = noise(2 * n, seed);
    std::vector<cfloat> c(n);
    for (size_t i = 0; i < n; ++i) c[i] = cfloat(v[2 * i], v[2 * i + 1]);
    return c;
}

}  // namespace

TEST(ConvKernels, both_versions_compute_the_same_sums) {
    // Each kernel is held to a sum worked out here, mostly in double, and not to the other table's
    // result, so an error common to both versions would still show.
    for (const conv::Table* t : {&conv::generic(), &conv::best()}) {
        // Products summed over partitions, with and without the previous contents.
        const int parts = 5, n = 1024;
        std::vector<std::vector<cfloat>> xs, hs;
        const cfloat* x[parts];
        const cfloat* h[parts];
        for (int p = 0; p < parts; ++p) {
            xs.push_back(complexNoise(n, 10 + p));
            hs.push_back(complexNoise(n, 20 + p));
            // The pointer stays good while xs grows: when the outer vector reallocates it moves
            // its inner vectors, and a moved vector keeps its heap buffer.
            x[p] = xs.back().data();
            h[p] = hs.back().data();
        }
        for (bool keep : {false, true}) {
            // The accumulator starts as noise and not as zeros. With keep false the kernel has to
            // overwrite that noise, and with keep true it has to add to it, so mixing up the two
            // modes fails either way.
            std::vector<cfloat> acc = complexNoise(n, 30);
            const std::vector<cfloat> before = acc;
            t->cmacSum(acc.data(), x, h, parts, n, keep);
            for (int i = 0; i < n; ++i) {
                std::complex<double> want = keep ? std::complex<double>(before[i]) : 0.0;
                for (int p = 0; p < parts; ++p) want += std::complex<double>(xs[p][i]) * std::complex<double>(hs[p][i]);
                ASSERT_NEAR(acc[i].real(), want.real(), 1e-5) << i;
                ASSERT_NEAR(acc[i].imag(), want.imag(), 1e-5) << i;
            }
        }

        // Real signals' spectra given by their lower half only give the same sums.
        std::vector<std::vector<cfloat>> full, half;
        const cfloat* xf[parts];
        const cfloat* xh[parts];
        const int m = 1024;
        Fft f;
        f.build(m);
        for (int p = 0; p < parts; ++p) {
            const std::vector<float> re = noise(size_t(m), 60 + p);
            std::vector<cfloat> spec(static_cast<size_t>(m));
            for (int i = 0; i < m; ++i) spec[i] = cfloat(re[i], 0);
            transform(f, spec.data(), false);
            full.push_back(spec);
            // A real signal has X[m - k] = conj(X[k]), so bins 0 to m / 2 carry everything: 513 of
            // the 1024. The h spectra are plain complex noise without that symmetry, so all m
            // output bins still have to be computed.
            half.emplace_back(spec.begin(), spec.begin() + m / 2 + 1);
        }
        for (int p = 0; p < parts; ++p) {
            xf[p] = full[p].data();
            xh[p] = half[p].data();
        }
        std::vector<cfloat> accFull(static_cast<size_t>(m)), accHalf(static_cast<size_t>(m));
        t->cmacSum(accFull.data(), xf, h, parts, m, false);
        // In two ranges, as the tail tiers' tasks run it.
        t->cmacSumHalfX(accHalf.data(), xh, h, parts, m, 0, 256, false);
        // This range crosses bin 512, the last one stored, after which x comes from mirrored bins:
        // bin 600 is the conjugate of bin 424. With keep false a call may reset only its own
        // range, or bins 0 to 255 from the first call would be lost.
        t->cmacSumHalfX(accHalf.data(), xh, h, parts, m, 256, m, false);
        for (int i = 0; i < m; ++i) {
            ASSERT_NEAR(accHalf[i].real(), accFull[i].real(), 1e-3) << i;
            ASSERT_NEAR(accHalf[i].imag(), accFull[i].imag(), 1e-3) << i;
        }

        const std::vector<float> tl = noise(256, 40), tr = noise(256, 41), hist = noise(600, 42);
        float l, r;
        // The history pointer addresses the newest sample and the taps run backwards from it, from
        // hist[400] down to hist[145]. The newest sample is also passed by value.
        t->dot256(tl.data(), tr.data(), &hist[400], hist[400], l, r);
        double wl = 0, wr = 0;
        for (int k = 0; k < 256; ++k) {
            wl += double(tl[k]) * hist[400 - k];
            wr += double(tr[k]) * hist[400 - k];
        }
        EXPECT_NEAR(l, wl, 1e-4);
        EXPECT_NEAR(r, wr, 1e-4);
        t->dot256(tl.data(), tr.data(), &hist[400], 2.5f, l, r);  // the current sample from the argument
        // Only tap 0 meets the current sample, so replacing hist[400] by 2.5 shifts the sum by
        // tl[0] times the difference.
        EXPECT_NEAR(l, wl + tl[0] * (2.5 - hist[400]), 1e-4);

        // A real signal's spectrum from the transform of its pairs, in two ranges, against
        // the full transform.
        {
            const int32_t half = 64;
            const std::vector<float> sig = noise(2 * half, 44);
            Fft fn, fh;
            fn.build(2 * half);
            fh.build(half);
            std::vector<cfloat> full(static_cast<size_t>(2 * half)), z(static_cast<size_t>(half)),
                bins(static_cast<size_t>(half + 1));
            for (int32_t j = 0; j < 2 * half; ++j) full[size_t(j)] = cfloat(sig[size_t(j)], 0);
            // Even samples become real parts and odd samples imaginary parts, so a 64-point
            // transform carries a 128-sample signal.
            for (int32_t j = 0; j < half; ++j) z[size_t(j)] = cfloat(sig[size_t(2 * j)], sig[size_t(2 * j + 1)]);
            transform(fn, full.data(), false);
            transform(fh, z.data(), false);
            t->unpackReal(z.data(), half, fn.tw.data(), 0, 10, bins.data());
            // The end is half + 1 because bin 64, the Nyquist bin, belongs to the result too. The
            // twiddles are those of the 128-point transform, not of the 64-point one that made z.
            t->unpackReal(z.data(), half, fn.tw.data(), 10, half + 1, bins.data());
            for (int32_t k = 0; k <= half; ++k) {
                ASSERT_NEAR(bins[size_t(k)].real(), full[size_t(k)].real(), 1e-4) << k;
                ASSERT_NEAR(bins[size_t(k)].imag(), full[size_t(k)].imag(), 1e-4) << k;
            }
        }

        // The same FIR for runs of outputs: whole groups of 32 and the rest by 8.
        for (int m : {8, 40, 256}) {
            // 255 samples of history come before the m current ones, so the first output, at
            // x[255], reaches back exactly to x[0] with its last tap.
            const std::vector<float> x = noise(size_t(255 + m), 43);
            std::vector<float> ol(static_cast<size_t>(m)), orr(static_cast<size_t>(m));
            t->firBlock(tl.data(), tr.data(), &x[255], m, ol.data(), orr.data());
            for (int j = 0; j < m; ++j) {
                double el = 0, er = 0;
                for (int k = 0; k < 256; ++k) {
                    el += double(tl[k]) * x[size_t(255 + j - k)];
                    er += double(tr[k]) * x[size_t(255 + j - k)];
                }
                ASSERT_NEAR(ol[size_t(j)], el, 1e-4) << m << " " << j;
                ASSERT_NEAR(orr[size_t(j)], er, 1e-4) << m << " " << j;
            }
        }

        // The butterflies after the permutation, against the reference stage loop.
        for (int size : {4, 512, 8192}) {
            // The three sizes give 2, 9 and 13 stages, so both even and odd stage counts are run.
            Fft f;
            f.build(size);
            for (bool inverse : {false, true}) {
                std::vector<cfloat> a = complexNoise(size_t(size), 50), b = a;
                // Both copies are permuted first, because the stages alone are under comparison
                // and they take their input in reordered form.
                reorder(f, a.data());
                reorder(f, b.data());
                t->stages(a.data(), f.n, f.bits, f.stageTw.data(), inverse);
                // The reference runs all size / 2 butterflies of one stage before it starts the
                // next, since each stage reads what the one before it wrote.
                for (int s = 0; s < f.bits; ++s) butterflies(f, b.data(), s, 0, size / 2, inverse);
                for (int i = 0; i < size; ++i) {
                    ASSERT_NEAR(a[i].real(), b[i].real(), 1e-3) << size << " " << i;
                    ASSERT_NEAR(a[i].imag(), b[i].imag(), 1e-3) << size << " " << i;
                }
            }
        }
    }
}
