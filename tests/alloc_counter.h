#pragma once

// Heap calls on this thread, allocations and releases counted apart; the test binary that
// includes alloc_counter.cpp replaces the allocator's entry points (the plug-in's calls
// included, through -rdynamic).
#include "thread_counter.h"

using allocations = ThreadCounter<struct AllocationTag>;
using releases = ThreadCounter<struct ReleaseTag>;

// Both counted at once: the real-time tests expect neither.
class HeapScope {
public:
    long allocated() const { return made_.count(); }
    long released() const { return freed_.count(); }

private:
    allocations::Scope made_;
    releases::Scope freed_;
};
