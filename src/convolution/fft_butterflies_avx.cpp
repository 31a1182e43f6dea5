// The butterflies of one stage, four at a time. Built with -mavx2 but never -mfma: every
// product and sum rounds on its own, exactly as in the plain loop, so that the results
// are the same bit for bit whichever of the two runs.
#include <immintrin.h>

#include "fft.h"

namespace tarnel {

void butterfliesAvx(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
    const int32_t half = 1 << stage;
    const int32_t stride = f.n >> (stage + 1);
    // conj(w) for the inverse: the imaginary parts' sign bits (the top of each pair).
    const __m256 conj = _mm256_castsi256_ps(_mm256_set1_epi64x(inverse ? int64_t(1) << 63 : 0));
    float* xs = reinterpret_cast<float*>(x);
    const double* tw = reinterpret_cast<const double*>(f.tw.data());  // one complex per double
    for (int32_t j = from; j < to; j += 4) {
        const int32_t k = j & (half - 1);
        const int32_t a = (j >> stage) * 2 * half + k;
        // Four twiddles (re, im pairs).
        __m256 w;
        if (stride == 1) {
            w = _mm256_loadu_ps(reinterpret_cast<const float*>(tw + k));
        } else {
            const size_t s = size_t(stride), k0 = size_t(k) * s;
            w = _mm256_castpd_ps(_mm256_set_pd(tw[k0 + 3 * s], tw[k0 + 2 * s], tw[k0 + s], tw[k0]));
        }
        w = _mm256_xor_ps(w, conj);
        const __m256 wr = _mm256_moveldup_ps(w), wi = _mm256_movehdup_ps(w);
        const __m256 hi = _mm256_loadu_ps(xs + 2 * (a + half)), lo = _mm256_loadu_ps(xs + 2 * a);
        // t = (xr wr - xi wi, xi wr + xr wi)
        const __m256 t = _mm256_addsub_ps(_mm256_mul_ps(hi, wr), _mm256_mul_ps(_mm256_permute_ps(hi, 0xB1), wi));
        _mm256_storeu_ps(xs + 2 * (a + half), _mm256_sub_ps(lo, t));
        _mm256_storeu_ps(xs + 2 * a, _mm256_add_ps(lo, t));
    }
}

}  // namespace tarnel
