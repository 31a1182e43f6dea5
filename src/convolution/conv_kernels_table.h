#pragma once

#include "fft.h"

namespace tarnel::conv {

struct Table {
    void (*cmacSum)(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n,
                    bool keep);
    void (*cmacSumHalfX)(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n,
                         int32_t from, int32_t to, bool keep);
    void (*dot256)(const float* tapsL, const float* tapsR, const float* newest, float current, float& outL,
                   float& outR);
    void (*firBlock)(const float* tapsL, const float* tapsR, const float* x, int32_t m, float* outL, float* outR);
    void (*unpackReal)(const cfloat* z, int32_t half, const cfloat* tw, int32_t from, int32_t to, cfloat* out);
    // Every butterfly stage of a transform of n >= 4 after its permutation.
    void (*stages)(cfloat* x, int32_t n, int32_t bits, const cfloat* stageTw, bool inverse);
    // Butterflies from .. to-1 of stage s >= 2.
    void (*stageSpan)(cfloat* x, int32_t s, int32_t from, int32_t to, const cfloat* stageTw, bool inverse);
};

const Table& best();
const Table& generic();

}  // namespace tarnel::conv
