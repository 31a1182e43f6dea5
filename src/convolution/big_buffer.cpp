#include "big_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace tarnel {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it
#endif

constexpr size_t HUGE_PAGE = size_t(2) << 20;
constexpr size_t PAGE = 4096;
constexpr size_t BIG = size_t(1) << 20;

// Freed blocks kept for the next request of the same size, up to this much: a synthesis
// and the activation after it ask for the same few sizes every time, and on some virtual
// machines first touching fresh memory costs more than the work done in it.
constexpr size_t POOL_LIMIT = size_t(16) << 20;

// Whole huge pages where that wastes at most an eighth of the block; otherwise whole small
// pages, since a partly used huge page at the end would be resident in full.
size_t mappedSize(size_t bytes) {
    const size_t huge = (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    return huge - bytes <= bytes / 8 ? huge : (bytes + PAGE - 1) & ~(PAGE - 1);
}

// A fixed table, so that the pool itself never allocates: blocks are a megabyte or more,
// so the limit allows at most this many.
struct Pool {
    struct Block {
        void* at;
        size_t size;
    };
    std::mutex mutex;
    Block blocks[POOL_LIMIT >> 20] = {};  // oldest first
    int count = 0;
    size_t bytes = 0;
    bool closed = false;  // the library is being unloaded: frees go straight back
};

Pool pool;  // constant-initialised: usable before and after every dynamic initialiser

void* takePooled(size_t size) {
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (int i = pool.count; i-- > 0;)
        if (pool.blocks[i].size == size) {
            void* block = pool.blocks[i].at;
            std::copy(pool.blocks + i + 1, pool.blocks + pool.count, pool.blocks + i);
            --pool.count;
            pool.bytes -= size;
            return block;
        }
    return nullptr;
}

// Keeps a freed block, and gives back to the system the oldest ones past the limit.
void keepPooled(void* block, size_t size) {
    Pool::Block gone[POOL_LIMIT >> 20];
    int goneCount = 0;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (pool.closed || size > POOL_LIMIT) {
            gone[goneCount++] = {block, size};
        } else {
            while (pool.count > 0 && (pool.bytes + size > POOL_LIMIT || pool.count == int(POOL_LIMIT >> 20))) {
                gone[goneCount++] = pool.blocks[0];
                pool.bytes -= pool.blocks[0].size;
                std::copy(pool.blocks + 1, pool.blocks + pool.count, pool.blocks);
                --pool.count;
            }
            pool.blocks[pool.count++] = {block, size};
            pool.bytes += size;
        }
    }
    for (int i = 0; i < goneCount; ++i) munmap(gone[i].at, gone[i].size);
}

// Gives every kept block back when the library is unloaded (a host may load it again).
// Constructed at load, so destroyed after any function's static (the response cache)
// that frees blocks on its way out.
struct PoolCloser {
    ~PoolCloser() {
        std::lock_guard<std::mutex> lock(pool.mutex);
        for (int i = 0; i < pool.count; ++i) munmap(pool.blocks[i].at, pool.blocks[i].size);
        pool.count = 0;
        pool.bytes = 0;
        pool.closed = true;
    }
} poolCloser;

}  // namespace

void* bigAllocate(size_t bytes) {
    if (bytes < BIG) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Map one huge page more than needed, then cut the mapping down to a run that starts
    // on a huge page's boundary.
    const size_t size = mappedSize(bytes);
    if (void* block = takePooled(size)) return block;
    void* raw = mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = uintptr_t(raw), aligned = (start + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + size + HUGE_PAGE;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Hints: fine if refused. The pages are made present in one call, which costs about
    // half what touching them one fault at a time does.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
    return reinterpret_cast<void*>(aligned);
}

void bigFree(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < BIG) {
        std::free(p);
        return;
    }
    keepPooled(p, mappedSize(bytes));
}

size_t bigPooledBytes() {
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.bytes;
}

}  // namespace tarnel
