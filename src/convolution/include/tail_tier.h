#pragma once

#include <cstdint>
#include <vector>

#include "big_buffer.h"
#include "fft.h"
#include "ir_set.h"
#include "tail_plan.h"

namespace tarnel {

// One tail tier of the convolution: uniform partitions of `block` samples, a cycle of
// block / 256 engine blocks. The input of a cycle is transformed during the next cycle,
// multiplied with every partition of each live IR set and transformed back, so that the
// result plays during the cycle after that. The work is dealt out over the blocks
// (TailPlan). A set that becomes live within a cycle catches up, its missed shares spread
// evenly over the blocks left, when that takes at most CATCH_UP shares in a block;
// otherwise it joins at the next cycle.
struct TailTier {
    static constexpr int32_t CATCH_UP = 3;

    int32_t tier = 0;
    int32_t block = 0;   // samples per partition and per cycle
    int32_t blocks = 0;  // engine blocks per cycle
    int32_t step = 0;    // blocks into the current cycle
    Fft fft;   // the inverse transform's, 2 * block
    Fft half;  // the forward transform's, block
    TailPlan plan;

    // The input ring: three cycles of samples. One is being gathered; the two before it
    // form the window being transformed.
    std::vector<float> in;
    int32_t gather = 0;  // the slot being gathered
    std::vector<cfloat> fwd;  // the forward transform: block entries
    // Ring of spectra of past windows, newest at fdlPos, older ones after it. The input is
    // real, so a spectrum is Hermitian: bins 0 .. block are kept.
    BigVec<cfloat> fdl;
    int32_t fdlLen = 1, fdlPos = 0;
    std::vector<cfloat> tiles;  // scratch of the inverse's reordering

    // Per IR set: the sum of the products, transformed back in place, and the output
    // played during the current cycle, [set][channel], rewritten at the cycle's end.
    std::vector<cfloat> inv[2];
    std::vector<float> out[2][2];
    int32_t cursor[2] = {};            // the next plan block of this cycle the set runs
    bool preparing[2] = {};            // this cycle's tasks for the set started at its start
    bool playing[2] = {};              // the output being played is the set's own
    int32_t idleCycles[2] = {};        // whole cycles the set sits out after this one

    // [main-thread] Sizes everything for a response of `len` samples; history cleared.
    void configure(int t, int32_t len);
    // [audio-thread] Silence in every buffer; the cycle starts anew.
    void clear();
    // [audio-thread] Set s has become live with the current block: it catches up if it
    // can, and otherwise joins at the next cycle.
    void startSet(int s);
    // [audio-thread] Engine block ends, this block's included, until set s's own output
    // first plays, as startSet left it.
    int32_t blockEndsUntilPlaying(int s) const { return preparing[s] ? blocks - step : 2 * blocks - step; }
    // [audio-thread] Set s is first heard `until` block ends from now (at a cycle end of
    // this tier, no sooner than its own output could play): it sits out the cycles before
    // the one that ends there, whose output would never be heard.
    void deferSet(int s, int32_t until);
    // [audio-thread] Where the current sample goes and where its output is read.
    int32_t inputIndex(int32_t blockPos) const { return gather * block + step * 256 + blockPos; }
    int32_t playIndex(int32_t blockPos) const { return step * 256 + blockPos; }
    // [audio-thread] Samples from the end of the current block until the output that this
    // cycle's work makes starts to play (at the cycle's end).
    int32_t samplesUntilOutput() const { return (blocks - 1 - step) * 256; }
    // [audio-thread] The end of an engine block: this block's share of the work for every
    // set processed; at the cycle's end the next cycle's output.
    void blockEnd(const IRSetPtr sets[2], const bool processed[2]);

private:
    void restart();  // a new cycle over silent buffers
    void runInput(const TailTask& t);
    void runSet(int s, const IRSet& set, const TailTask& t);
    void products(int s, const IRSet& set, int32_t from, int32_t to);
};

}  // namespace tarnel
