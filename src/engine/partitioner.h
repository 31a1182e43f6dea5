#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fft.h"
#include "ir_set.h"

namespace tarnel {

// Cuts a time-domain stereo IR into an IRSet, a partition at a time within a budget.
struct Partitioner {
    int32_t len = 0;    // IR length in samples
    int32_t index = 0;  // next partition within the stage
    int32_t stage = 0;  // 0 direct taps, 1 short partitions, 2 long partitions
    bool busy = false;
    double decay = 0;   // carried along for the owner
    std::vector<float> srcL, srcR;
    IRSet out;
    Fft shortFft, longFft;

    // Costs per partition, in work units.
    static constexpr long SHORT_COST = 2560, LONG_COST = 57344;

    // Sizes every buffer for IRs of `length` samples.
    void configure(int32_t length);

    // Takes an IR (its buffers are exchanged with srcL/srcR) and starts partitioning it.
    void start(std::vector<float>& left, std::vector<float>& right, double irDecay);

    // True when nothing (more) is to be done: finished in this call, or idle.
    bool work(long budget);

private:
    void makeShort(int32_t p);
    void makeLong(int32_t p);
};

// Cuts a whole response of `len` samples into a new set at once, on up to `threads`
// threads; the same spectra as the budgeted Partitioner, bit for bit.
std::shared_ptr<IRSet> partitionResponse(const float* left, const float* right, int32_t len, int threads = 1);
// The same from a response packed as left + i*right per sample.
std::shared_ptr<IRSet> partitionResponse(const cfloat* packed, int32_t len, int threads = 1);

}  // namespace tarnel
