#pragma once

#include <cstdint>
#include <vector>

namespace tarnel {

// One piece of a tail tier's work in a cycle. The input's tasks transform the window that
// just closed (real, so as a complex transform of half the size: even samples in the real
// parts, odd ones in the imaginary parts) and unpack its spectrum into the ring; each IR
// set's tasks multiply and sum, transform back and write the next cycle's output.
struct TailTask {
    enum Kind : int32_t {
        // the input's
        FwdPart,    // part `a`: gather its pairs of the window, then the stages within it
        FwdStage,   // butterflies from .. to-1 of stage `a` (the stages across parts)
        FwdUnpack,  // bins from .. to-1 of the window's spectrum into the ring
        // each set's
        Products,  // bins from .. to-1 of the sum over every partition
        InvOrder,  // pairs of tiles from .. to-1 of the sum's bit-reversal (reorderTiled)
        InvPart,   // part `a`: the inverse's stages within it
        InvStage,  // butterflies from .. to-1 of stage `a`
        Output,    // samples from .. to-1 of the next cycle's output (in the last block,
                   // once the cycle's output has played)
    };
    Kind kind;
    int32_t a, from, to;
};

// A tail tier's work over one cycle of `blocks` engine blocks, cut into tasks and dealt
// out so that every block does about the same share. Each task runs after the ones it
// depends on (input tasks of a block before its set tasks); the output is written in the
// cycle's last block, after the cycle's last sample has played.
struct TailPlan {
    // Pieces small enough that a block's share is made of several (a few microseconds each).
    static constexpr int32_t PART_BITS = 10;
    static constexpr int32_t PART = 1 << PART_BITS;  // entries of a transform's part
    static constexpr int32_t STAGE_PIECE = 2048;   // butterflies of a stage piece
    static constexpr int32_t STORE_PIECE = 4096;   // bins unpacked at once
    static constexpr int32_t PRODUCT_PIECE = 256;  // bins summed at once
    static constexpr int32_t ORDER_PIECE = 2;      // pairs of tiles reordered at once
    static constexpr int32_t OUTPUT_PIECE = 4096;  // samples written at once

    int32_t blocks = 0;
    int32_t fftSize = 0, parts = 0;  // the inverse transform and its parts
    int32_t fwdParts = 0;            // the forward's (half the size)
    std::vector<TailTask> inputTasks, setTasks;
    // Block j runs inputTasks[inputStart[j] ..] and setTasks[setStart[j] ..] up to the
    // next block's starts.
    std::vector<int32_t> inputStart, setStart;

    // Built on the main thread for a tier of `block`-sample partitions (a multiple of
    // PART), `partitions` of them, over `cycleBlocks` blocks.
    void build(int32_t block, int32_t partitions, int32_t cycleBlocks);
    // A task's estimated cost in a tier of `block`-sample partitions, in tenths of a
    // microsecond.
    static int64_t cost(const TailTask& t, int32_t block, int32_t partitions);
};

}  // namespace tarnel
