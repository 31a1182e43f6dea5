#include "fft.h"

#include <cmath>
#include <utility>

namespace tarnel {

void Fft::build(int32_t size) {
    n = size;
    bits = 0;
    while ((int64_t(1) << bits) < n) ++bits;
    rev.assign(size_t(n), 0);
    // Reversing i is reversing i/2, shifted down one, with i's lowest bit on top.
    for (int32_t i = 1; i < n; ++i) rev[size_t(i)] = (rev[size_t(i >> 1)] >> 1) | ((i & 1) << (bits - 1));
    tw.resize(size_t(n / 2));
    for (int32_t i = 0; i < n / 2; ++i) {
        const double a = 2 * M_PI * i / n;
        tw[size_t(i)] = cfloat(float(std::cos(a)), float(-std::sin(a)));
    }
    stageTw.clear();
    if (n > STAGE_TW_MAX) return;
    stageTw.resize(n > 1 ? size_t(n - 1) : 0);
    for (int32_t s = 0; s < bits; ++s) {
        const int32_t half = 1 << s, stride = n >> (s + 1);
        for (int32_t k = 0; k < half; ++k) stageTw[size_t(half - 1 + k)] = tw[size_t(k) * size_t(stride)];
    }
}

void reorder(const Fft& f, cfloat* x) {
    for (int32_t i = 0; i < f.n; ++i) {
        const int32_t r = f.rev[size_t(i)];
        if (r > i) std::swap(x[i], x[r]);
    }
}

void butterflies(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
    const int32_t half = 1 << stage;
    const int32_t stride = f.n >> (stage + 1);
    for (int32_t j = from; j < to; ++j) {
        const int32_t k = j & (half - 1);
        const int32_t a = (j >> stage) * 2 * half + k;
        cfloat w = f.tw[size_t(k) * size_t(stride)];
        if (inverse) w = std::conj(w);
        const cfloat t = cmul(x[a + half], w);
        const cfloat xa = x[a];
        x[a + half] = cfloat(xa.real() - t.real(), xa.imag() - t.imag());
        x[a] = cfloat(xa.real() + t.real(), xa.imag() + t.imag());
    }
}

void transform(const Fft& f, cfloat* x, bool inverse) {
    reorder(f, x);
    if (f.n <= 1) return;
    for (int32_t s = 0; s < f.bits; ++s) butterflies(f, x, s, 0, f.n / 2, inverse);
}

}  // namespace tarnel
