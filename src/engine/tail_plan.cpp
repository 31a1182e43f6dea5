#include "tail_plan.h"

#include <algorithm>

namespace tarnel {

// Rough costs in tenths of a microsecond on one core; only their ratios matter.
int64_t TailPlan::cost(const TailTask& t, int32_t partitions) {
    switch (t.kind) {
        case TailTask::FwdPart:
        case TailTask::InvPart: return 60;
        case TailTask::FwdStage:
        case TailTask::InvStage: return 20 * int64_t(t.to - t.from) / TailPlan::STAGE_PIECE;
        case TailTask::FwdUnpack: return 15 * int64_t(t.to - t.from) / TailPlan::STORE_PIECE + 1;
        case TailTask::Products: return std::max<int64_t>(1, 30 * int64_t(partitions) * (t.to - t.from) / 8192);
        case TailTask::InvOrder: return 40 * int64_t(t.to - t.from) / TailPlan::ORDER_PIECE;
        case TailTask::Output: return 8 * int64_t(t.to - t.from) / TailPlan::OUTPUT_PIECE + 1;
    }
    return 0;
}

namespace {

int32_t log2Of(int32_t n) { return 31 - __builtin_clz(uint32_t(n)); }

}  // namespace

void TailPlan::build(int32_t block, int32_t partitions, int32_t cycleBlocks) {
    blocks = cycleBlocks;
    fftSize = 2 * block;
    parts = fftSize / PART;
    fwdParts = block / PART;

    // The whole cycle in dependency order; the first three kinds are the input's.
    std::vector<TailTask> all;
    auto transform = [&](TailTask::Kind part, TailTask::Kind stage, int32_t n, int32_t partCount) {
        for (int32_t p = 0; p < partCount; ++p) all.push_back({part, p, 0, 0});
        for (int32_t s = log2Of(n) - log2Of(partCount); s < log2Of(n); ++s)
            for (int32_t j = 0; j < n / 2; j += STAGE_PIECE) all.push_back({stage, s, j, std::min(n / 2, j + STAGE_PIECE)});
    };
    auto pieces = [&](TailTask::Kind kind, int32_t end, int32_t piece) {
        for (int32_t i = 0; i < end; i += piece) all.push_back({kind, 0, i, std::min(end, i + piece)});
    };
    transform(TailTask::FwdPart, TailTask::FwdStage, block, fwdParts);
    pieces(TailTask::FwdUnpack, block + 1, STORE_PIECE);
    pieces(TailTask::Products, fftSize, PRODUCT_PIECE);
    pieces(TailTask::InvOrder, fftSize, ORDER_PIECE);
    transform(TailTask::InvPart, TailTask::InvStage, fftSize, parts);

    // Each task goes to the block in which the middle of its cost falls.
    int64_t total = 0;
    for (const TailTask& t : all) total += cost(t, partitions);
    inputTasks.clear();
    setTasks.clear();
    inputStart.assign(size_t(blocks) + 1, 0);
    setStart.assign(size_t(blocks) + 1, 0);
    int64_t before = 0;
    int32_t at = 0;
    for (const TailTask& t : all) {
        const int64_t c = cost(t, partitions);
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
