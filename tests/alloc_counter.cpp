#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace allocations {

namespace {
thread_local bool counting = false;
thread_local long made = 0;
}  // namespace

long current() { return made; }
void enable(bool on) { counting = on; }

}  // namespace allocations

void* operator new(std::size_t size) {
    if (allocations::counting) ++allocations::made;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (allocations::counting) ++allocations::made;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
