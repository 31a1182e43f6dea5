/*
 * Turns a stereo impulse response into the pieces a partitioned convolution needs: its first
 * samples as plain taps, the rest as spectra of short and then long partitions. Partitioner works
 * in slices: configure sizes the buffers, start hands over a response, and repeated work calls
 * move through the stages until one returns true. partitionResponse does it all at once, on
 * several threads if asked. Both cut their spectra with fillPartition, which keeps them identical.
 */
#include "partitioner.h"

#include <algorithm>

#include "conv_kernels.h"
#include "parallel.h"

namespace tarnel {

void Partitioner::configure(int32_t length) {
    len = length;
    index = stage = 0;
    busy = false;
    srcL.assign(size_t(len), 0.0f);
    srcR.assign(size_t(len), 0.0f);
    shortFft.build(SHORT_FFT);
    longFft.build(LONG_FFT);
    out.directL.assign(DIRECT_TAPS, 0.0f);
    out.directR.assign(DIRECT_TAPS, 0.0f);
    out.shortSpec.assign(size_t(SHORT_PARTS) * SHORT_FFT, cfloat(0, 0));
    out.longCount = longPartitions(len);
    out.longSpec.assign(size_t(out.longCount) * LONG_FFT, cfloat(0, 0));
}

// Both vectors must hold at least len samples, since later reads are bounded by len and not by
// their size. A call while busy drops the unfinished response and begins again at the direct taps.
void Partitioner::start(std::vector<float>& left, std::vector<float>& right, double irDecay) {
    srcL.swap(left);  // the caller gets the previous IR's buffers back
    srcR.swap(right);
    index = 0;
    stage = 0;
    decay = irDecay;
    busy = true;
}

namespace {

// A response as left + i*right per sample, from two channels or packed already.
struct Channels {
    const float *l, *r;
    // Left is the real part and right the imaginary part, so one transform serves both channels;
    // with a real input they come apart again after the inverse.
    cfloat operator()(int32_t k) const { return cfloat(l[k], r[k]); }
};
struct Packed {
    const cfloat* x;
    cfloat operator()(int32_t k) const { return x[k]; }
};

// Samples first..first+count-1 of the IR as left + i*right, zero past the IR's end,
// followed by `count` zeros; then the forward transform.
template <class Source>
void fillPartition(cfloat* bins, const Source& ir, int32_t len, int32_t first, int32_t count, const Fft& fft) {
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = first + j;
        bins[j] = k < len ? ir(k) : cfloat(0, 0);
    }
    // The zero half is for overlap-save: with 2 * count points, the second half of the circular
    // product has no wrap-around.
    std::fill(bins + count, bins + 2 * count, cfloat(0, 0));
    conv::transform(fft, bins, false);
}

template <class Source>
std::shared_ptr<IRSet> partitionWhole(const Source& ir, int32_t len, int threads) {
    auto set = std::make_shared<IRSet>();
    set->directL.assign(DIRECT_TAPS, 0.0f);
    set->directR.assign(DIRECT_TAPS, 0.0f);
    for (int32_t k = 0; k < std::min(len, DIRECT_TAPS); ++k) {
        set->directL[size_t(k)] = ir(k).real();
        set->directR[size_t(k)] = ir(k).imag();
    }
    set->longCount = longPartitions(len);
    set->shortSpec.resize(size_t(SHORT_PARTS) * SHORT_FFT);
    set->longSpec.resize(size_t(set->longCount) * LONG_FFT);
    Fft shortFft, longFft;
    shortFft.build(SHORT_FFT);
    longFft.build(LONG_FFT);
    // Task 0: every short partition; then one task per long partition.
    runTasks(threads, 1 + set->longCount, [&](int task) {
        if (task == 0) {
            for (int32_t p = 0; p < SHORT_PARTS; ++p)
                fillPartition(&set->shortSpec[size_t(p) * SHORT_FFT], ir, len, SHORT_BLOCK * (p + 1), SHORT_BLOCK,
                              shortFft);
            return;
        }
        const int32_t p = task - 1;
        fillPartition(&set->longSpec[size_t(p) * LONG_FFT], ir, len, LONG_START + LONG_BLOCK * p, LONG_BLOCK, longFft);
    });
    return set;
}

}  // namespace

void Partitioner::makeShort(int32_t p) {
    fillPartition(&out.shortSpec[size_t(p) * SHORT_FFT], Channels{srcL.data(), srcR.data()}, len, SHORT_BLOCK * (p + 1), SHORT_BLOCK,
                  shortFft);
}

void Partitioner::makeLong(int32_t p) {
    fillPartition(&out.longSpec[size_t(p) * LONG_FFT], Channels{srcL.data(), srcR.data()}, len, LONG_START + LONG_BLOCK * p, LONG_BLOCK,
                  longFft);
}

// The budget is checked after each partition, so a call can overrun it by part of one partition.
// With 5120 units on a fresh response, two short partitions at 2560 each are made, then the call
// returns false with index at 2.
bool Partitioner::work(long budget) {
    if (!busy) return true;
    if (budget <= 0) return false;
    if (stage == 0) {
        // Samples past the IR's end count as zero here too.
        for (int32_t k = 0; k < DIRECT_TAPS; ++k) {
            out.directL[size_t(k)] = k < len ? srcL[size_t(k)] : 0.0f;
            out.directR[size_t(k)] = k < len ? srcR[size_t(k)] : 0.0f;
        }
        index = 0;
        stage = 1;
    }
    if (stage == 1) {
        while (index < SHORT_PARTS) {
            makeShort(index);
            ++index;
            budget -= SHORT_COST;
            if (index < SHORT_PARTS && budget <= 0) return false;
        }
        stage = 2;
        index = 0;
        // This returns false even when there are no long partitions; the next call with a positive
        // budget then skips the loop and finishes.
        if (budget <= 0) return false;
    }
    while (index < out.longCount) {
        makeLong(index);
        ++index;
        budget -= LONG_COST;
        // The last partition completes the job even if it used up the budget, so this call reports
        // it.
        if (index >= out.longCount) break;
        if (budget <= 0) return false;
    }
    busy = false;
    return true;
}

std::shared_ptr<IRSet> partitionResponse(const float* left, const float* right, int32_t len, int threads) {
    return partitionWhole(Channels{left, right}, len, threads);
}

std::shared_ptr<IRSet> partitionResponse(const cfloat* packed, int32_t len, int threads) {
    return partitionWhole(Packed{packed}, len, threads);
}

}  // namespace tarnel
