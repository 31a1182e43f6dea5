// The process's response cache: what it hands out equals a fresh synthesis bit for bit,
// it keeps a few recent responses, and the synthesis spread over threads is the same as
// the budgeted one.
#include <gtest/gtest.h>

#include <cstring>

#include "ir_job.h"
#include "materials.h"
#include "partitioner.h"
#include "response_cache.h"
#include "response_rules.h"

using namespace tarnel;

namespace {

// The response as the plug-in made it before there was a cache: one budgeted job run in
// slices (as long as the plate rings), its two channels cut on one thread.
IRSet freshSet(double rate, double decay, const Plate& plate = Plate{}) {
    IRJob job;
    job.plate = plate;
    job.setup(rate, false, response::length(plate, decay).seconds);
    job.start(decay);
    while (!job.work(1048576)) {
    }
    return *partitionResponse(job.outL.data(), job.outR.data(), job.irLen, 1);
}

template <class V>
bool sameBits(const V& a, const V& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

void expectSame(const IRSet& a, const IRSet& b, const char* what) {
    EXPECT_TRUE(sameBits(a.directL, b.directL)) << what;
    EXPECT_TRUE(sameBits(a.directR, b.directR)) << what;
    EXPECT_TRUE(sameBits(a.shortSpec, b.shortSpec)) << what;
    for (int t = 0; t < TAIL_TIERS; ++t) {
        EXPECT_EQ(a.tailCount[t], b.tailCount[t]) << what;
        EXPECT_TRUE(sameBits(a.tailSpec[t], b.tailSpec[t])) << what;
    }
}

}  // namespace

TEST(ResponseCache, sets_equal_a_fresh_synthesis_bit_for_bit) {
    struct Case {
        double rate, decay;
        int threads;
    } cases[] = {
        {48000, 2.0, 2}, {48000, 1.0, 1}, {16000, 3.8, 3}, {11025, 1.37, 2}, {8000, 2.5, 4},
    };
    ResponseCache& cache = ResponseCache::shared();
    cache.clear();
    for (const Case& c : cases) {
        const IRSetPtr cached = cache.get(c.rate, c.decay, {c.threads});
        ASSERT_NE(cached, nullptr);
        const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.decay) + " s, " +
                                 std::to_string(c.threads) + " threads";
        expectSame(*cached, freshSet(c.rate, c.decay), what.c_str());
    }
}

TEST(ResponseCache, keeps_the_most_recent_and_remakes_an_evicted_one_identically) {
    ResponseCache& cache = ResponseCache::shared();
    cache.clear();
    const double rate = 4000;
    const IRSetPtr first = cache.get(rate, 1.0);
    const long made = cache.syntheses();
    EXPECT_EQ(cache.get(rate, 1.0), first);  // a hit: the same set, nothing synthesised
    EXPECT_EQ(cache.syntheses(), made);
    for (size_t i = 1; i <= ResponseCache::CAPACITY; ++i) cache.get(rate, 1.0 + 0.25 * double(i));
    EXPECT_EQ(cache.size(), ResponseCache::CAPACITY);
    EXPECT_EQ(cache.syntheses(), made + long(ResponseCache::CAPACITY));
    // 1.0 was the least recently used: made again, equal to the first bit for bit.
    const IRSetPtr again = cache.get(rate, 1.0, {2});
    EXPECT_NE(again, first);
    EXPECT_EQ(cache.syntheses(), made + long(ResponseCache::CAPACITY) + 1);
    expectSame(*again, *first, "after eviction");
    // A recently used one is still there.
    const long before = cache.syntheses();
    cache.get(rate, 1.0 + 0.25 * double(ResponseCache::CAPACITY));
    EXPECT_EQ(cache.syntheses(), before);
}

TEST(ResponseCache, a_raised_stop_abandons_a_synthesis) {
    ResponseCache& cache = ResponseCache::shared();
    cache.clear();
    std::atomic<bool> stop{true};
    EXPECT_EQ(cache.get(8000, 2.2, {1, &stop, 1000}), nullptr);
    EXPECT_EQ(cache.size(), 0u);
}

// A designed plate is a key of its own: the same plate gives the same set, another plate
// another set, each equal to a fresh synthesis of that plate.
TEST(ResponseCache, plates_are_part_of_the_key) {
    ResponseCache& cache = ResponseCache::shared();
    cache.clear();
    Plate small = withMaterial(Plate{}, ALUMINIUM);
    small.lx = 0.7;
    small.ly = 0.5;
    small.leftX = 0.2;
    Plate moved = small;
    moved.rightY = 0.8;  // only a pickup moved
    const IRSetPtr a = cache.get(8000, small, 2.0), b = cache.get(8000, moved, 2.0), d = cache.get(8000, 2.0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, d);
    EXPECT_EQ(cache.get(8000, small, 2.0), a);
    EXPECT_EQ(cache.syntheses() >= 3, true);
    expectSame(*a, freshSet(8000, 2.0, small), "aluminium");
    expectSame(*b, freshSet(8000, 2.0, moved), "pickup moved");
    expectSame(*d, freshSet(8000, 2.0), "default plate");
    EXPECT_FALSE(sameBits(a->directL, b->directL) && sameBits(a->directR, b->directR));
}
