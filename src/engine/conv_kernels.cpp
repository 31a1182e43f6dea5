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

void cmacSumHalfX(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n, bool keep) {
    KERNELS.cmacSumHalfX(acc, x, h, parts, n, keep);
}

void dot256(const float* tapsL, const float* tapsR, const float* newest, float& outL, float& outR) {
    KERNELS.dot256(tapsL, tapsR, newest, outL, outR);
}

void transform(const Fft& f, cfloat* x, bool inverse) {
    reorder(f, x);
    if (f.n < 4) {
        for (int32_t s = 0; s < f.bits; ++s) butterflies(f, x, s, 0, f.n / 2, inverse);
        return;
    }
    KERNELS.stages(x, f.n, f.bits, f.stageTw.data(), inverse);
}

}  // namespace tarnel::conv
