/*
 * Counts each mutex lock call on the calling thread, then forwards it to the real pthread
 * function.
 */
#include "lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>

extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    // RTLD_NEXT skips this definition, which would otherwise call itself.
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    locks::hit();
    return real(m);
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    // Counted before the attempt, so a failed trylock counts too.
    locks::hit();
    return real(m);
}
