#pragma once

// Storage for the large buffers (spectra, responses, the input history): blocks of a
// megabyte or more come straight from the kernel, aligned to 2 MB and advised for huge
// pages, so that first touching them costs a few faults instead of one per 4 KB page
// (on some virtual machines a page fault costs as much as computing the page), and
// freed blocks are kept (up to 16 MB in all) for the next request of the same size.
// Smaller blocks use the ordinary heap.
#include <cstddef>
#include <new>
#include <vector>

namespace tarnel {

void* bigAllocate(size_t bytes);
void bigFree(void* p, size_t bytes);
// The bytes of freed blocks kept for reuse now (for tests).
size_t bigPooledBytes();

template <class T>
struct BigAlloc {
    using value_type = T;
    BigAlloc() = default;
    template <class U>
    BigAlloc(const BigAlloc<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(bigAllocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { bigFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BigAlloc<U>&) const { return true; }
    template <class U>
    bool operator!=(const BigAlloc<U>&) const { return false; }
};

template <class T>
using BigVec = std::vector<T, BigAlloc<T>>;

}  // namespace tarnel
