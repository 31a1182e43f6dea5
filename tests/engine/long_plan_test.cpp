// The long tier's work spread over its cycle: complete, in dependency order, even, and
// the transform in pieces equal bit for bit to the whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "conv_kernels.h"
#include "engine_fixture.h"
#include "long_plan.h"

using namespace tarnel;

TEST(LongPlan, every_task_once_in_dependency_order_and_evenly_spread) {
    for (int32_t count : {0, 1, 2, 5, 31, 92, 93, 200}) {
        SCOPED_TRACE(count);
        LongPlan plan;
        plan.build(count);
        ASSERT_EQ(plan.blockStart[0], 0);
        ASSERT_EQ(plan.blockStart[LongPlan::BLOCKS], int32_t(plan.tasks.size()));
        for (int b = 0; b < LongPlan::BLOCKS; ++b) EXPECT_LE(plan.blockStart[b], plan.blockStart[b + 1]);

        // Order: forward parts, forward finish, products, inverse loads, inverse parts, finish.
        int lastKind = -1;
        int32_t nextPartition = 0, loaded = 0, fwdParts = 0, invParts = 0;
        for (const LongTask& t : plan.tasks) {
            EXPECT_GE(int(t.kind), lastKind);
            lastKind = int(t.kind);
            if (t.kind == LongTask::Products) {
                EXPECT_EQ(t.from, nextPartition);
                nextPartition = t.to;
            }
            if (t.kind == LongTask::InvLoad) {
                EXPECT_EQ(t.from, loaded);
                loaded = t.to;
            }
            fwdParts += t.kind == LongTask::FwdPart;
            invParts += t.kind == LongTask::InvPart;
        }
        EXPECT_EQ(nextPartition, count);
        EXPECT_EQ(loaded, LONG_FFT);
        EXPECT_EQ(fwdParts, LongPlan::FFT_PARTS);
        EXPECT_EQ(invParts, LongPlan::FFT_PARTS);
        EXPECT_EQ(plan.tasks.back().kind, LongTask::InvFinish);

        // Spread: with the full response's partitions, no block is left without work and
        // none has more than a third of the cycle's tasks.
        if (count >= 31)
            for (int b = 0; b < LongPlan::BLOCKS; ++b) {
                const int32_t n = plan.blockStart[b + 1] - plan.blockStart[b];
                EXPECT_GE(n, 1) << "block " << b;
                EXPECT_LE(3 * n, int32_t(plan.tasks.size())) << "block " << b;
            }
    }
}

TEST(LongPlan, transform_in_pieces_equals_the_whole_bit_for_bit) {
    Fft f;
    f.build(LONG_FFT);
    const std::vector<float> v = enginetest::noise(2 * LONG_FFT, 7);
    for (bool inverse : {false, true}) {
        std::vector<cfloat> whole(LONG_FFT), pieces(LONG_FFT);
        for (int32_t i = 0; i < LONG_FFT; ++i) whole[size_t(i)] = cfloat(v[size_t(2 * i)], v[size_t(2 * i + 1)]);
        pieces = whole;
        conv::transformPermuted(f, whole.data(), inverse);
        for (int32_t part = LongPlan::FFT_PARTS - 1; part >= 0; --part)
            conv::transformPermutedPart(f, pieces.data(), part, LongPlan::FFT_PARTS, inverse);
        conv::finishPermuted(f, pieces.data(), LongPlan::FFT_PARTS, inverse);
        EXPECT_EQ(0, std::memcmp(whole.data(), pieces.data(), sizeof(cfloat) * LONG_FFT)) << inverse;
    }
}
