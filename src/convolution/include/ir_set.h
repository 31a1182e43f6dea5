#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "big_buffer.h"
#include "fft.h"

namespace tarnel {

inline constexpr int32_t DIRECT_TAPS = 256;
inline constexpr int32_t SHORT_BLOCK = 256, SHORT_FFT = 512, SHORT_PARTS = 31;

// The tail tiers: uniform partitions of TAIL_BLOCK[t] samples (transforms of twice that),
// the first from sample 8192 on, where the short partitions end. A tier starts at twice
// its partition: a partition's output is then ready one cycle after its input window
// closes, at zero latency. Each tier runs to the next tier's start, the last to the end
// of the response.
inline constexpr int32_t TAIL_TIERS = 2;
inline constexpr int32_t TAIL_BLOCK[TAIL_TIERS] = {4096, 16384};
inline constexpr int32_t tailStart(int t) { return 2 * TAIL_BLOCK[t]; }
static_assert(tailStart(0) == DIRECT_TAPS + SHORT_BLOCK * SHORT_PARTS, "the tail follows the short partitions");

// The partitions of tier t that reach into a response of `len` samples.
inline int32_t tailPartitions(int t, int32_t len) {
    const int32_t end = t + 1 < TAIL_TIERS ? std::min(len, tailStart(t + 1)) : len;
    return end > tailStart(t) ? (end - 1 - tailStart(t)) / TAIL_BLOCK[t] + 1 : 0;
}

// One partitioned stereo impulse response, ready for the wet path. Every spectrum holds
// left + i*right, so one complex product serves both channels.
struct IRSet {
    std::vector<float> directL, directR;  // IR samples 0..255
    std::vector<cfloat> shortSpec;        // 31 x 512: IR samples 256..8191, 256 per partition
    // Tier t: tailCount[t] spectra of 2 * TAIL_BLOCK[t] bins, one per partition.
    BigVec<cfloat> tailSpec[TAIL_TIERS];
    int32_t tailCount[TAIL_TIERS] = {};
    int32_t len = 0;  // the response's samples
    // The bytes its spectra and taps take.
    size_t bytes() const {
        size_t b = (directL.size() + directR.size()) * sizeof(float) + shortSpec.size() * sizeof(cfloat);
        for (const BigVec<cfloat>& t : tailSpec) b += t.size() * sizeof(cfloat);
        return b;
    }
};

// A finished set, shared read-only by every engine that plays it (and by the cache).
using IRSetPtr = std::shared_ptr<const IRSet>;

}  // namespace tarnel
