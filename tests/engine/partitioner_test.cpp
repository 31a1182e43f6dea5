// The budgeted partitioner.
#include <gtest/gtest.h>

#include "conv_kernels.h"
#include "engine_fixture.h"
#include "partitioner.h"

using namespace tarnel;
using namespace enginetest;

namespace {

Partitioner started(int32_t len) {
    Partitioner p;
    p.configure(len);
    std::vector<float> l = noise(size_t(len), 7), r = noise(size_t(len), 8);
    p.start(l, r, 2.5);
    return p;
}

}  // namespace

TEST(Partitioner, idle_and_empty_budgets) {
    Partitioner p;
    p.configure(384000);
    EXPECT_EQ(p.out.longCount, 92);
    EXPECT_TRUE(p.work(0));
    EXPECT_TRUE(p.work(-3));
    EXPECT_TRUE(p.work(100));
    p = started(384000);
    EXPECT_FALSE(p.work(0));
    EXPECT_FALSE(p.work(-1));
    EXPECT_EQ(p.stage, 0);
}

TEST(Partitioner, budgets_and_stages) {
    struct Case {
        long budget;
        int32_t len;
        bool done;
        int32_t stage, index;
    } cases[] = {
        {1, 384000, false, 1, 1},            // direct taps (free) and short partition 0
        {192000, 384000, false, 2, 2},       // all 31 short ones and 2 long ones
        {192000, 16000, true, 2, 2},         // only 2 long partitions: finished
        {31 * 2560, 384000, false, 2, 0},    // the last short one uses the budget up
        {31 * 2560 + 1, 384000, false, 2, 1},
        {31 * 2560, 8192, false, 2, 0},      // no long partitions: the next call finishes
        {31 * 2560 + 57344, 12288, true, 2, 1},  // the last long one uses the budget up: done
    };
    for (const Case& c : cases) {
        Partitioner p = started(c.len);
        EXPECT_EQ(p.work(c.budget), c.done) << c.budget << " " << c.len;
        EXPECT_EQ(p.stage, c.stage) << c.budget << " " << c.len;
        EXPECT_EQ(p.index, c.index) << c.budget << " " << c.len;
        EXPECT_EQ(p.busy, !c.done);
    }
    Partitioner p = started(8192);
    p.work(31 * 2560);
    EXPECT_TRUE(p.work(1));
    EXPECT_FALSE(p.busy);
}

TEST(Partitioner, partitions_hold_the_transformed_ir_and_nothing_past_its_end) {
    Partitioner p = started(12000);  // the one long partition is only partly inside the IR
    std::vector<float> longerL = p.srcL, longerR = p.srcR;
    while (!p.work(1)) {
    }
    EXPECT_EQ(p.out.directL[255], longerL[255]);
    EXPECT_EQ(p.out.directR[0], longerR[0]);
    // Partition 30 transforms back to IR samples 7936..8191 followed by zeros.
    std::vector<cfloat> bins(p.out.shortSpec.begin() + 30 * 512, p.out.shortSpec.begin() + 31 * 512);
    conv::transform(p.shortFft, bins.data(), true);
    for (int j = 0; j < 512; ++j) {
        const float wantL = j < 256 ? longerL[7936 + j] : 0.0f, wantR = j < 256 ? longerR[7936 + j] : 0.0f;
        ASSERT_NEAR(bins[j].real() / 512, wantL, 1e-5) << j;
        ASSERT_NEAR(bins[j].imag() / 512, wantR, 1e-5) << j;
    }
    std::vector<cfloat> tail(p.out.longSpec.begin(), p.out.longSpec.begin() + 8192);
    conv::transform(p.longFft, tail.data(), true);
    for (int j = 0; j < 8192; ++j) {
        const float want = j < 12000 - 8192 ? longerL[8192 + j] : 0.0f;
        ASSERT_NEAR(tail[j].real() / 8192, want, 1e-5) << j;
    }
}

TEST(Partitioner, a_response_shorter_than_the_direct_taps_is_zero_padded) {
    Partitioner p = started(100);
    EXPECT_EQ(p.out.longCount, 0);
    EXPECT_TRUE(p.work(1000000));
    EXPECT_EQ(p.out.directL[99], p.srcL[99]);
    EXPECT_EQ(p.out.directL[100], 0.0f);
    EXPECT_EQ(p.out.directR[255], 0.0f);
}
