#include "conv_kernels.h"

#include "conv_kernels_table.h"

namespace tarnel::conv {

const Table& avx2Table();

const Table& best() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 ? avx2Table() : generic();
}

namespace {
// Chosen once, before any audio thread runs (static initialisation of the library).
const Table& KERNELS = best();
}  // namespace

void cmacSum(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n, bool keep) {
    KERNELS.cmacSum(acc, x, h, parts, n, keep);
}

void cmacSumHalfX(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n,
                  int32_t from, int32_t to, bool keep) {
    KERNELS.cmacSumHalfX(acc, x, h, parts, n, from, to, keep);
}

void dot256(const float* tapsL, const float* tapsR, const float* newest, float current, float& outL, float& outR) {
    KERNELS.dot256(tapsL, tapsR, newest, current, outL, outR);
}

void firBlock(const float* tapsL, const float* tapsR, const float* x, int32_t m, float* outL, float* outR) {
    KERNELS.firBlock(tapsL, tapsR, x, m, outL, outR);
}

void unpackReal(const cfloat* z, int32_t half, const cfloat* tw, int32_t from, int32_t to, cfloat* out) {
    KERNELS.unpackReal(z, half, tw, from, to, out);
}

void transformPermuted(const Fft& f, cfloat* x, bool inverse) {
    if (f.n < 4 || f.stageTw.empty()) {
        for (int32_t s = 0; s < f.bits; ++s) butterflies(f, x, s, 0, f.n / 2, inverse);
        return;
    }
    KERNELS.stages(x, f.n, f.bits, f.stageTw.data(), inverse);
}

namespace {
int32_t log2Of(int32_t n) { return 31 - __builtin_clz(uint32_t(n)); }
}  // namespace

void transformPermutedPart(const Fft& f, cfloat* x, int32_t part, int32_t parts, bool inverse) {
    const int32_t m = f.n / parts;
    KERNELS.stages(x + size_t(part) * size_t(m), m, f.bits - log2Of(parts), f.stageTw.data(), inverse);
}

void stageSpan(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
    KERNELS.stageSpan(x, stage, from, to, f.stageTw.data(), inverse);
}

void transform(const Fft& f, cfloat* x, bool inverse) {
    reorder(f, x);
    transformPermuted(f, x, inverse);
}

void loadPairsPermuted(const Fft& f, cfloat* x, const float* first, const float* second, int32_t from, int32_t to) {
    // In bit-reversed order even entries come from the window's first half, odd ones from
    // its second.
    const int32_t* rev = f.rev.data();
    for (int32_t i = from; i < to; i += 2) {
        const int32_t a = 2 * rev[i], b = 2 * rev[i + 1] - f.n;
        x[i] = cfloat(first[a], first[a + 1]);
        x[i + 1] = cfloat(second[b], second[b + 1]);
    }
}

void copyPermuted(const Fft& f, cfloat* x, const cfloat* src) {
    for (int32_t i = 0; i < f.n; ++i) x[f.rev[size_t(i)]] = src[i];
}

}  // namespace tarnel::conv
