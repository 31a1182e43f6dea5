#include "alloc_counter.h"

#include <cstdlib>
#include <new>

// Without a sanitizer (which owns the C allocator) the C entry points are replaced too, so
// that C code and the C++ runtime's own calls are counted; with one, C++'s operators only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNEL_COUNT_C_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARNEL_COUNT_C_HEAP 0
#endif
#endif
#ifndef TARNEL_COUNT_C_HEAP
#define TARNEL_COUNT_C_HEAP 1
#endif

#if TARNEL_COUNT_C_HEAP
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

__attribute__((visibility("default"))) void* malloc(size_t size) {
    allocations::hit();
    return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t n, size_t size) {
    allocations::hit();
    return __libc_calloc(n, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t size) {
    allocations::hit();
    return __libc_realloc(p, size);
}
__attribute__((visibility("default"))) void free(void* p) {
    if (p) releases::hit();
    __libc_free(p);
}
}

// operator new and delete reach the counted malloc and free.
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
#else
void* operator new(std::size_t size) {
    allocations::hit();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations::hit();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    if (p) releases::hit();
    std::free(p);
}
#endif

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
