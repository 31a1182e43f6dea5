// Cutting a response into the direct taps, the short partitions and the tail tiers.
#include <gtest/gtest.h>

#include <cstring>

#include "conv_kernels.h"
#include "engine_fixture.h"
#include "partitioner.h"

using namespace tarnel;
using namespace enginetest;

namespace {

// Partition p of tier t (or of the short stage, t = -1) transformed back: the IR samples it
// starts at, then zeros.
std::vector<cfloat> backToTime(const IRSet& set, int t, int32_t p) {
    // Tail transforms are twice their block, leaving the second half for zeros.
    const int32_t n = t < 0 ? SHORT_FFT : 2 * TAIL_BLOCK[t];
    // Partitions lie back to back, n bins each, so p * n is the first bin of partition p.
    const cfloat* bins = t < 0 ? &set.shortSpec[size_t(p) * SHORT_FFT] : &set.tailSpec[t][size_t(p) * size_t(n)];
    std::vector<cfloat> x(bins, bins + n);
    Fft f;
    f.build(n);
    conv::transform(f, x.data(), true);
    // The inverse transform is unscaled; without the division each sample would come out n times
    // too large.
    for (cfloat& v : x) v /= float(n);
    return x;
}

}  // namespace

TEST(Partitioner, tiers_take_the_partitions_that_reach_into_the_response) {
    struct Case {
        int32_t len, first, second;
    } cases[] = {
        {100, 0, 0},    {8192, 0, 0},   {8193, 1, 0},    {12288, 1, 0},      {12289, 2, 0},
        {32768, 6, 0},  {32769, 6, 1},  {49152, 6, 1},   {49153, 6, 2},      {64000, 6, 2},
        {352800, 6, 20}, {384000, 6, 22}, {704000, 6, 41},
    };
    // The first tier starts at sample 8192 in blocks of 4096 and stops at six, which ends at
    // 32768; the second goes on from there in blocks of 16384. A partly filled block counts: 12289
    // leaves 4097 samples, so two partitions, and 352800 leaves 320032, or 19.5 blocks, so twenty.
    for (const Case& c : cases) {
        EXPECT_EQ(tailPartitions(0, c.len), c.first) << c.len;
        EXPECT_EQ(tailPartitions(1, c.len), c.second) << c.len;
    }
    const std::vector<float> l = noise(40000, 7);
    const auto set = partitionResponse(l.data(), l.data(), 40000);
    EXPECT_EQ(set->tailCount[0], 6);
    EXPECT_EQ(set->tailCount[1], 1);
    EXPECT_EQ(set->tailSpec[0].size(), size_t(6 * 8192));
    EXPECT_EQ(set->tailSpec[1].size(), size_t(32768));
}

TEST(Partitioner, partitions_hold_the_transformed_ir_and_nothing_past_its_end) {
    // 40000 - 32768 leaves 7232 samples for a block of 16384.
    const int32_t len = 40000;  // the one partition of the second tier is only partly inside
    const std::vector<float> l = noise(size_t(len), 7), r = noise(size_t(len), 8);
    const auto set = partitionResponse(l.data(), r.data(), len);
    EXPECT_EQ(set->directL[255], l[255]);
    EXPECT_EQ(set->directR[0], r[0]);
    struct Case {
        int t;
        // The cases sit at the seams between stages: short partition 30 covers 7936 to 8191, just
        // before the first tier, and that tier's partition 5 ends at 32767, just before the
        // second.
        int32_t p, first, count;  // partition p holds IR samples first .. first+count-1
    } cases[] = {{-1, 30, 7936, 256}, {0, 0, 8192, 4096}, {0, 5, 28672, 4096}, {1, 0, 32768, len - 32768}};
    for (const Case& c : cases) {
        const std::vector<cfloat> x = backToTime(*set, c.t, c.p);
        for (size_t j = 0; j < x.size(); ++j) {
            const bool inside = int32_t(j) < c.count;
            // One complex transform carries both channels, left as real and right as imaginary.
            // The two noises have different seeds, so swapped channels would fail here.
            ASSERT_NEAR(x[j].real(), inside ? l[size_t(c.first) + j] : 0.0f, 1e-5) << c.t << " " << j;
            ASSERT_NEAR(x[j].imag(), inside ? r[size_t(c.first) + j] : 0.0f, 1e-5) << c.t << " " << j;
        }
    }
}

TEST(Partitioner, a_response_shorter_than_the_direct_taps_is_zero_padded) {
    const std::vector<float> l = noise(100, 7), r = noise(100, 8);
    const auto set = partitionResponse(l.data(), r.data(), 100);
    EXPECT_EQ(set->tailCount[0], 0);
    EXPECT_EQ(set->directL[99], l[99]);
    EXPECT_EQ(set->directL[100], 0.0f);
    EXPECT_EQ(set->directR[255], 0.0f);
}

TEST(Partitioner, threads_and_packed_input_give_the_same_bits) {
    // Long enough to fill all six partitions of the first tier and reach a fifth in the second
    // (67232 samples past 32768), so both tiers have several to share among threads.
    const int32_t len = 100000;
    const std::vector<float> l = noise(size_t(len), 9), r = noise(size_t(len), 10);
    std::vector<cfloat> packed(static_cast<size_t>(len));
    for (int32_t k = 0; k < len; ++k) packed[size_t(k)] = cfloat(l[size_t(k)], r[size_t(k)]);
    const auto one = partitionResponse(l.data(), r.data(), len, 1);
    const auto three = partitionResponse(packed.data(), len, 3);
    // Comparing bytes is stricter than comparing values: even 0.0 against -0.0 would fail.
    EXPECT_EQ(0, std::memcmp(one->shortSpec.data(), three->shortSpec.data(), one->shortSpec.size() * sizeof(cfloat)));
    for (int t = 0; t < TAIL_TIERS; ++t) {
        // The sizes must match first, or the byte comparison could read past the shorter buffer.
        ASSERT_EQ(one->tailSpec[t].size(), three->tailSpec[t].size());
        EXPECT_EQ(0, std::memcmp(one->tailSpec[t].data(), three->tailSpec[t].data(),
                                 one->tailSpec[t].size() * sizeof(cfloat)));
    }
}
