#pragma once

#include <cstdint>
#include <vector>

namespace tarnel {

// The long tier's work over one cycle of 16 blocks, cut into tasks and spread so that
// every block does about the same share: the forward transform of the window that just
// ended, the products of every long partition, and the inverse transform of their sum.
// Each step runs only after the ones it depends on, and the last ends with the cycle.
struct LongTask {
    enum Kind : int32_t {
        FwdPart,    // part `from` of the forward transform's early stages
        FwdFinish,  // its last stages, then the spectrum enters the ring
        Products,   // partitions from .. to-1 into the sum (the first task starts it)
        InvLoad,    // entries from .. to-1 of the sum into the inverse's buffer
        InvPart,    // part `from` of the inverse transform's early stages
        InvFinish,  // its last stages, then the next cycle's output
    };
    Kind kind;
    int32_t from, to;
};

struct LongPlan {
    static constexpr int32_t BLOCKS = 16;     // blocks of 256 in a cycle of 4096
    static constexpr int32_t FFT_PARTS = 2;   // pieces of a transform's early stages
    static constexpr int32_t LOAD_PIECE = 2048;
    static constexpr int32_t PRODUCT_GROUP = 2;

    std::vector<LongTask> tasks;
    int32_t blockStart[BLOCKS + 1] = {};  // block j runs tasks blockStart[j] .. blockStart[j+1]-1

    // Built on the main thread for `longCount` partitions.
    void build(int32_t longCount);
};

}  // namespace tarnel
