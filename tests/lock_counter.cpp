#include "lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace locks {

namespace {
thread_local bool counting = false;
thread_local long taken = 0;
}  // namespace

long current() { return taken; }
void enable(bool on) { counting = on; }

}  // namespace locks

extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (locks::counting) ++locks::taken;
    return real(m);
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    if (locks::counting) ++locks::taken;
    return real(m);
}
