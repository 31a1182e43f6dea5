#include "partitioner.h"

#include <algorithm>

#include "conv_kernels.h"
#include "parallel.h"

namespace tarnel {

namespace {

// A response as left + i*right per sample, from two channels or packed already.
struct Channels {
    const float *l, *r;
    cfloat operator()(int32_t k) const { return cfloat(l[k], r[k]); }
};
struct Packed {
    const cfloat* x;
    cfloat operator()(int32_t k) const { return x[k]; }
};

// Samples first..first+count-1 of the IR as left + i*right, zero past the IR's end,
// followed by `count` zeros; then the forward transform. The samples are gathered
// straight into bit-reversed order, the permutation the transform starts with.
template <class Source>
void fillPartition(cfloat* bins, const Source& ir, int32_t len, int32_t first, int32_t count, const Fft& fft) {
    const int32_t* rev = fft.rev.data();
    for (int32_t i = 0; i < 2 * count; ++i) {
        const int32_t j = rev[i], k = first + j;
        bins[i] = j < count && k < len ? ir(k) : cfloat(0, 0);
    }
    conv::transformPermuted(fft, bins, false);
}

template <class Source>
std::shared_ptr<IRSet> partitionWhole(const Source& ir, int32_t len, int threads, TaskPool* pool) {
    auto set = std::make_shared<IRSet>();
    set->len = len;
    set->directL.assign(DIRECT_TAPS, 0.0f);
    set->directR.assign(DIRECT_TAPS, 0.0f);
    for (int32_t k = 0; k < std::min(len, DIRECT_TAPS); ++k) {
        set->directL[size_t(k)] = ir(k).real();
        set->directR[size_t(k)] = ir(k).imag();
    }
    set->shortSpec.resize(size_t(SHORT_PARTS) * SHORT_FFT);
    Fft shortFft, tailFft[TAIL_TIERS];
    shortFft.build(SHORT_FFT);
    // Task 0: every short partition; then one task per tail partition, tier by tier.
    int32_t firstTask[TAIL_TIERS + 1] = {1};
    for (int t = 0; t < TAIL_TIERS; ++t) {
        set->tailCount[t] = tailPartitions(t, len);
        set->tailSpec[t].resize(size_t(set->tailCount[t]) * size_t(2 * TAIL_BLOCK[t]));
        tailFft[t].build(2 * TAIL_BLOCK[t]);
        firstTask[t + 1] = firstTask[t] + set->tailCount[t];
    }
    runTasks(threads, firstTask[TAIL_TIERS], [&](int task) {
        if (task == 0) {
            for (int32_t p = 0; p < SHORT_PARTS; ++p)
                fillPartition(&set->shortSpec[size_t(p) * SHORT_FFT], ir, len, SHORT_BLOCK * (p + 1), SHORT_BLOCK,
                              shortFft);
            return;
        }
        int t = 0;
        while (task >= firstTask[t + 1]) ++t;
        const int32_t p = task - firstTask[t], block = TAIL_BLOCK[t];
        fillPartition(&set->tailSpec[t][size_t(p) * size_t(2 * block)], ir, len, tailStart(t) + block * p, block,
                      tailFft[t]);
    }, pool);
    return set;
}

}  // namespace

std::shared_ptr<IRSet> partitionResponse(const float* left, const float* right, int32_t len, int threads,
                                         TaskPool* pool) {
    return partitionWhole(Channels{left, right}, len, threads, pool);
}

std::shared_ptr<IRSet> partitionResponse(const cfloat* packed, int32_t len, int threads, TaskPool* pool) {
    return partitionWhole(Packed{packed}, len, threads, pool);
}

}  // namespace tarnel
