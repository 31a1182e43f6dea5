#pragma once

// Mutex locks on this thread; the test binary that includes lock_counter.cpp interposes
// pthread_mutex_lock and pthread_mutex_trylock for every module of the process, the
// dlopened plug-in included.
#include "thread_counter.h"

using locks = ThreadCounter<struct LockTag>;
