#include "big_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tarnel {

namespace {

constexpr size_t HUGE_PAGE = size_t(2) << 20;
constexpr size_t PAGE = 4096;
constexpr size_t BIG = size_t(1) << 20;

// Whole small pages only: a partly used huge page at the end would be resident in full.
size_t mappedSize(size_t bytes) { return (bytes + PAGE - 1) & ~(PAGE - 1); }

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
    void* raw = mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = uintptr_t(raw), aligned = (start + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + size + HUGE_PAGE;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint: fine if refused
    return reinterpret_cast<void*>(aligned);
}

void bigFree(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < BIG) {
        std::free(p);
        return;
    }
    munmap(p, mappedSize(bytes));
}

}  // namespace tarnel
