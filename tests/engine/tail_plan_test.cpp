// A tail tier's work spread over its cycle: complete, in dependency order, even, and the
// transform in pieces equal bit for bit to the whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "conv_kernels.h"
#include "engine_fixture.h"
#include "ir_set.h"
#include "tail_plan.h"

using namespace tarnel;

namespace {

// Covers [0, end) with consecutive ranges of one kind, in order.
struct Cover {
    // The end of the last range added. Starting at 0 forces the first range to begin there, and
    // each later one must begin where its predecessor ended, so a gap or an overlap fails. The
    // caller still has to compare next with the end it expects.
    int32_t next = 0;
    void add(const TailTask& t) {
        EXPECT_EQ(t.from, next);
        next = t.to;
    }
};

}  // namespace

TEST(TailPlan, every_task_once_in_dependency_order_and_evenly_spread) {
    for (int tier = 0; tier < TAIL_TIERS; ++tier)
        for (int32_t count : {0, 1, 2, 6, 22, 42}) {
            // A cycle is `block` samples long and is worked off in engine blocks of 256, so a
            // block of 4096 gives a plan of 16 steps and an inverse transform of 8192 points.
            const int32_t block = TAIL_BLOCK[tier], n = 2 * block, blocks = block / 256;
            SCOPED_TRACE(std::to_string(block) + " x " + std::to_string(count));
            TailPlan plan;
            plan.build(block, count, blocks);
            // The start arrays are offsets: block b owns the tasks from start[b] up to start[b +
            // 1]. The last offset must equal the list's size, or the tasks after it would belong
            // to no block.
            ASSERT_EQ(plan.inputStart.back(), int32_t(plan.inputTasks.size()));
            ASSERT_EQ(plan.setStart.back(), int32_t(plan.setTasks.size()));

            // Each list in dependency order; stages in order, each covered once. The forward
            // transform is of half the inverse's size.
            for (const std::vector<TailTask>* list : {&plan.inputTasks, &plan.setTasks}) {
                const bool input = list == &plan.inputTasks;
                const int32_t size = input ? block : n;
                int lastKind = -1, parts = 0, stage = -1;
                Cover range, stagePieces;
                for (const TailTask& t : *list) {
                    // This compares the enum's numeric values, so the kinds must be declared in
                    // the order in which they have to run.
                    ASSERT_GE(int(t.kind), lastKind);
                    // A new kind starts its own cover at 0, so after the loop range describes the
                    // list's last kind alone.
                    if (int(t.kind) != lastKind) range = Cover();
                    lastKind = int(t.kind);
                    if (t.kind == TailTask::FwdPart || t.kind == TailTask::InvPart) {
                        EXPECT_EQ(t.a, parts++);
                    }
                    if (t.kind == TailTask::FwdStage || t.kind == TailTask::InvStage) {
                        if (t.a != stage) {
                            // A radix-2 stage has size / 2 butterflies, so the stage being left
                            // must be covered up to there. The final stage has no successor and
                            // gets the same check after the loop.
                            if (stage >= 0) {
                                EXPECT_EQ(stagePieces.next, size / 2);
                            }
                            // The first stage number is left open, since the parts hold the early
                            // stages; from there it must rise by one, because a stage reads what
                            // the one before it wrote.
                            EXPECT_TRUE(stage < 0 || t.a == stage + 1);
                            stage = t.a;
                            stagePieces = Cover();
                        }
                        stagePieces.add(t);
                    }
                    if (t.kind == TailTask::FwdUnpack || t.kind == TailTask::Products || t.kind == TailTask::InvOrder ||
                        t.kind == TailTask::Output)
                        range.add(t);
                }
                EXPECT_EQ(parts, size / TailPlan::PART);
                // This is log2(size) - 1, as stages count from 0: for 8192 points clz is 18, so
                // the last stage is 31 - 18 - 1 = 12.
                const int lastStage = 31 - __builtin_clz(uint32_t(size)) - 1;
                if (parts > 1) {
                    EXPECT_EQ(stage, lastStage);
                    EXPECT_EQ(stagePieces.next, size / 2);
                } else {
                    EXPECT_EQ(stage, -1);  // one part holds every stage
                }
                EXPECT_EQ(range.next, input ? block + 1 : block);  // the spectrum's bins; the output
            }

            // The output is written in the last block, once the cycle's output has played.
            for (int32_t i = 0; i < plan.setStart[size_t(blocks) - 1]; ++i)
                EXPECT_NE(plan.setTasks[size_t(i)].kind, TailTask::Output);
            EXPECT_EQ(plan.setTasks.back().kind, TailTask::Output);

            // The spectrum is stored before the first product is taken.
            int32_t lastStore = 0, firstProduct = blocks;
            // Finds the last block with any input task and the first with any set task. A tie
            // passes, so within one block the input tasks have to run before the set tasks.
            for (int32_t b = 0; b < blocks; ++b) {
                if (plan.inputStart[size_t(b) + 1] > plan.inputStart[size_t(b)]) lastStore = b;
                if (plan.setStart[size_t(b) + 1] > plan.setStart[size_t(b)]) firstProduct = std::min(firstProduct, b);
            }
            EXPECT_LE(lastStore, firstProduct);

            // Even: no block costs more than twice the mean plus the largest task.
            int64_t total = 0, largest = 0;
            std::vector<int64_t> cost(static_cast<size_t>(blocks), 0);
            for (int32_t b = 0; b < blocks; ++b) {
                for (int32_t i = plan.inputStart[size_t(b)]; i < plan.inputStart[size_t(b) + 1]; ++i)
                    cost[size_t(b)] += TailPlan::cost(plan.inputTasks[size_t(i)], block, count);
                for (int32_t i = plan.setStart[size_t(b)]; i < plan.setStart[size_t(b) + 1]; ++i) {
                    if (plan.setTasks[size_t(i)].kind == TailTask::Output) continue;  // placed, not dealt out
                    cost[size_t(b)] += TailPlan::cost(plan.setTasks[size_t(i)], block, count);
                    largest = std::max(largest, TailPlan::cost(plan.setTasks[size_t(i)], block, count));
                }
                total += cost[size_t(b)];
            }
            // Tasks are indivisible, so a block may overshoot by one of them: a total of 1600 over
            // 16 blocks with a largest task of 50 allows 200 + 50 = 250.
            for (int32_t b = 0; b < blocks; ++b) EXPECT_LE(cost[size_t(b)], 2 * total / blocks + largest) << b;
        }
}

TEST(TailPlan, transform_in_pieces_equals_the_whole_bit_for_bit) {
    for (int32_t n : {8192, 32768}) {
        Fft f;
        f.build(n);
        // across is the first stage whose butterflies reach from one part into another. If 8192
        // points (13 bits) were cut into 8 parts, it would be 13 - 3 = 10, leaving stages 10 to 12
        // for stageSpan.
        const int32_t parts = n / TailPlan::PART, bits = f.bits, across = bits - (31 - __builtin_clz(uint32_t(parts)));
        const std::vector<float> v = enginetest::noise(size_t(2 * n), 7);
        for (bool inverse : {false, true}) {
            // The static_cast matters: whole(size_t(n)) would declare a function taking a
            // parameter n.
            std::vector<cfloat> whole(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) whole[size_t(i)] = cfloat(v[size_t(2 * i)], v[size_t(2 * i + 1)]);
            std::vector<cfloat> pieces = whole;
            conv::transformPermuted(f, whole.data(), inverse);
            // Running the parts backwards shows that none depends on another. The stages below
            // must still ascend and may start only when all parts are done.
            for (int32_t part = parts - 1; part >= 0; --part)
                conv::transformPermutedPart(f, pieces.data(), part, parts, inverse);
            for (int32_t s = across; s < bits; ++s)  // each stage in pieces, the last piece first
                for (int32_t j = n / 2 - TailPlan::STAGE_PIECE; j >= 0; j -= TailPlan::STAGE_PIECE)
                    conv::stageSpan(f, pieces.data(), s, j, j + TailPlan::STAGE_PIECE, inverse);
            // memcmp also tells 0 from -0, so the pieces must do the same arithmetic with the same
            // rounding, not merely come close.
            EXPECT_EQ(0, std::memcmp(whole.data(), pieces.data(), sizeof(cfloat) * size_t(n))) << n << inverse;
        }
    }
}

TEST(TailPlan, tiled_reordering_in_pieces_is_the_bit_reversal) {
    for (int32_t n : {32, 1024, 8192, 32768, 131072}) {
        Fft f;
        f.build(n);
        std::vector<cfloat> want(static_cast<size_t>(n)), got;
        // Each element carries its own index, exact in float at these sizes, so a misplaced, lost
        // or doubled element shows up in the comparison.
        for (int32_t i = 0; i < n; ++i) want[size_t(i)] = cfloat(float(i), float(-i));
        got = want;
        reorder(f, want.data());
        const int32_t groups = reorderGroups(f);
        std::vector<cfloat> scratch(static_cast<size_t>(reorderScratch(f)));
        // Three groups at a time, clamped at 0 when the count is no multiple of 3: 8 groups run as
        // [5, 8), [2, 5), [0, 2). Together the pieces must cover each group exactly once.
        for (int32_t g = groups; g > 0; g -= 3)  // the last pieces first
            reorderTiled(f, got.data(), std::max(0, g - 3), g, scratch.data());
        EXPECT_EQ(want, got) << n;
    }
}
