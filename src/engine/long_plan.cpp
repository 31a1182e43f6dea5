#include "long_plan.h"

#include <algorithm>

#include "ir_set.h"

namespace tarnel {

namespace {

// Rough costs in tenths of a microsecond, measured per block on one core; only their
// ratios matter.
int32_t costOf(const LongTask& t) {
    switch (t.kind) {
        case LongTask::FwdPart:
        case LongTask::InvPart: return 55;
        case LongTask::FwdFinish: return 20;
        case LongTask::Products: return 30 * std::max(1, t.to - t.from);
        case LongTask::InvLoad: return 40 * (t.to - t.from) / LongPlan::LOAD_PIECE;
        case LongTask::InvFinish: return 25;
    }
    return 0;
}

}  // namespace

void LongPlan::build(int32_t longCount) {
    tasks.clear();
    for (int32_t p = 0; p < FFT_PARTS; ++p) tasks.push_back({LongTask::FwdPart, p, p + 1});
    tasks.push_back({LongTask::FwdFinish, 0, 0});
    // At least one products task: it clears the sum even when there are no partitions.
    int32_t p = 0;
    do {
        const int32_t end = std::min(longCount, p + PRODUCT_GROUP);
        tasks.push_back({LongTask::Products, p, end});
        p = end;
    } while (p < longCount);
    for (int32_t i = 0; i < LONG_FFT; i += LOAD_PIECE) tasks.push_back({LongTask::InvLoad, i, i + LOAD_PIECE});
    for (int32_t q = 0; q < FFT_PARTS; ++q) tasks.push_back({LongTask::InvPart, q, q + 1});
    tasks.push_back({LongTask::InvFinish, 0, 0});

    // Each task goes to the block in which the middle of its cost falls.
    int64_t total = 0;
    for (const LongTask& t : tasks) total += costOf(t);
    int64_t before = 0;
    int32_t block = 0;
    blockStart[0] = 0;
    for (int32_t i = 0; i < int32_t(tasks.size()); ++i) {
        const int64_t mid = 2 * before + costOf(tasks[size_t(i)]);
        const int32_t b = int32_t(std::min<int64_t>(BLOCKS - 1, mid * BLOCKS / (2 * total)));
        while (block < b) blockStart[++block] = i;
        before += costOf(tasks[size_t(i)]);
    }
    while (block < BLOCKS) blockStart[++block] = int32_t(tasks.size());
}

}  // namespace tarnel
