#pragma once

// Heap allocations on this thread; the test binary that includes alloc_counter.cpp
// replaces the global operator new.
#include "thread_counter.h"

using allocations = ThreadCounter<struct AllocationTag>;
