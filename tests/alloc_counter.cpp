/*
 * Replaces the global operator new and delete with malloc and free, counting each allocation
 * before it is tried; frees are not counted.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    allocations::hit();
    // malloc(0) may return null, which would throw here, so zero asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// No hit of its own: the forwarded call counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations::hit();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
