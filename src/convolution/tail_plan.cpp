#include "tail_plan.h"

#include <algorithm>

#include "fft.h"

namespace tarnel {

// Costs in tenths of a microsecond, measured per task kind on one core with the caches
// warm (only their ratios matter): the gathers and the reordering cost more in the larger
// tier, whose buffers outgrow the first-level cache; the products go with the partitions.
int64_t TailPlan::cost(const TailTask& t, int32_t block, int32_t partitions) {
    const bool large = block > 4096;
    const int64_t span = t.to - t.from;
    switch (t.kind) {
        case TailTask::FwdPart: return (large ? 100 : 62) * PART / 2048;
        case TailTask::InvPart: return 50 * PART / 2048;
        case TailTask::FwdStage:
        case TailTask::InvStage: return 11 * span / 1024;
        case TailTask::FwdUnpack: return (large ? 10 : 6) * span / 1024 + 1;
        case TailTask::Products: return 76 * int64_t(partitions) * span / 10240 + 2;
        case TailTask::InvOrder: return (large ? 15 : 4) * span;
        case TailTask::Output: return 6 * span / 1024 + 1;
    }
    return 0;
}

void TailPlan::build(int32_t block, int32_t partitions, int32_t cycleBlocks) {
    blocks = cycleBlocks;
    fftSize = 2 * block;
    parts = fftSize / PART;
    fwdParts = block / PART;

    Fft forward, inverse;
    forward.build(block);
    inverse.build(fftSize);

    // The whole cycle in dependency order; the first three kinds are the input's. A part
    // holds the stages within its PART entries; the stages above run in pieces.
    std::vector<TailTask> all;
    auto transform = [&](TailTask::Kind part, TailTask::Kind stage, const Fft& f) {
        for (int32_t p = 0; p < f.n / PART; ++p) all.push_back({part, p, 0, 0});
        for (int32_t s = PART_BITS; s < f.bits; ++s)
            for (int32_t j = 0; j < f.n / 2; j += STAGE_PIECE)
                all.push_back({stage, s, j, std::min(f.n / 2, j + STAGE_PIECE)});
    };
    auto pieces = [&](TailTask::Kind kind, int32_t end, int32_t piece) {
        for (int32_t i = 0; i < end; i += piece) all.push_back({kind, 0, i, std::min(end, i + piece)});
    };
    transform(TailTask::FwdPart, TailTask::FwdStage, forward);
    pieces(TailTask::FwdUnpack, block + 1, STORE_PIECE);
    pieces(TailTask::Products, fftSize, PRODUCT_PIECE);
    pieces(TailTask::InvOrder, reorderGroups(inverse), ORDER_PIECE);
    transform(TailTask::InvPart, TailTask::InvStage, inverse);

    // Each task goes to the block in which the middle of its cost falls.
    int64_t total = 0;
    for (const TailTask& t : all) total += cost(t, block, partitions);
    inputTasks.clear();
    setTasks.clear();
    inputStart.assign(size_t(blocks) + 1, 0);
    setStart.assign(size_t(blocks) + 1, 0);
    int64_t before = 0;
    int32_t at = 0;
    for (const TailTask& t : all) {
        const int64_t c = cost(t, block, partitions);
        const int32_t b = int32_t(std::min<int64_t>(blocks - 1, (2 * before + c) * blocks / (2 * total)));
        for (; at < b; ++at) {
            inputStart[size_t(at) + 1] = int32_t(inputTasks.size());
            setStart[size_t(at) + 1] = int32_t(setTasks.size());
        }
        (t.kind <= TailTask::FwdUnpack ? inputTasks : setTasks).push_back(t);
        before += c;
    }
    // The output goes where the cycle's output has been played: after the last block.
    for (int32_t i = 0; i < block; i += OUTPUT_PIECE)
        setTasks.push_back({TailTask::Output, 0, i, std::min(block, i + OUTPUT_PIECE)});
    for (; at < blocks; ++at) {
        inputStart[size_t(at) + 1] = int32_t(inputTasks.size());
        setStart[size_t(at) + 1] = int32_t(setTasks.size());
    }
}

}  // namespace tarnel
