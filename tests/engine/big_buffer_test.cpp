// Large buffers: freed blocks come back for the next request of their size, and the
// process never keeps more of them than its limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "big_buffer.h"

using namespace tarnel;

TEST(BigBuffer, a_freed_block_serves_the_next_request_of_its_size_and_the_pool_is_bounded) {
    const size_t mb = size_t(1) << 20;
    void* first = bigAllocate(3 * mb);
    std::memset(first, 1, 3 * mb);
    bigFree(first, 3 * mb);
    void* other = bigAllocate(5 * mb);  // another size: a block of its own
    EXPECT_NE(other, first);
    void* again = bigAllocate(3 * mb);
    EXPECT_EQ(again, first);
    bigFree(again, 3 * mb);
    bigFree(other, 5 * mb);

    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i) blocks.push_back(bigAllocate(2 * mb));
    for (void* b : blocks) bigFree(b, 2 * mb);
    EXPECT_LE(bigPooledBytes(), 16 * mb);
    EXPECT_GE(bigPooledBytes(), 14 * mb);  // the newest blocks are kept

    // A vector on recycled storage starts as any vector does.
    BigVec<float> v(size_t(2 * mb / sizeof(float)), 0.0f);
    for (float x : v) ASSERT_EQ(x, 0.0f);
}
