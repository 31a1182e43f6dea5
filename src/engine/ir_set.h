#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include "big_buffer.h"
#include "fft.h"

namespace tarnel {

// One partitioned stereo impulse response, ready for the wet path. Every spectrum holds
// left + i*right, so one complex product serves both channels.
struct IRSet {
    std::vector<float> directL, directR;  // IR samples 0..255
    std::vector<cfloat> shortSpec;        // 31 x 512: IR samples 256..8191, 256 per partition
    BigVec<cfloat> longSpec;              // longCount x 8192: from sample 8192 on, 4096 per partition
    int32_t longCount = 0;

    void swap(IRSet& other) {
        directL.swap(other.directL);
        directR.swap(other.directR);
        shortSpec.swap(other.shortSpec);
        longSpec.swap(other.longSpec);
        std::swap(longCount, other.longCount);
    }
};

// A finished set, shared read-only by every engine that plays it (and by the cache).
using IRSetPtr = std::shared_ptr<const IRSet>;

inline constexpr int32_t DIRECT_TAPS = 256;
inline constexpr int32_t SHORT_BLOCK = 256, SHORT_FFT = 512, SHORT_PARTS = 31;
inline constexpr int32_t LONG_BLOCK = 4096, LONG_FFT = 8192;
inline constexpr int32_t LONG_FDL_BINS = LONG_FFT / 2 + 1;  // stored bins of a real input's spectrum
inline constexpr int32_t LONG_SHARE_MAX = 16;  // long partitions multiplied in one pass
inline constexpr int32_t LONG_START = DIRECT_TAPS + SHORT_BLOCK * SHORT_PARTS;  // 8192

// The number of long partitions whose 4096 samples reach the last of `len` samples.
inline int32_t longPartitions(int32_t len) { return len > LONG_BLOCK ? (len - (LONG_BLOCK + 1)) / LONG_BLOCK : 0; }

}  // namespace tarnel
