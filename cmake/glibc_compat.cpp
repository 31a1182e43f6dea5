// Linked into release builds (TARNEL_PORTABLE): pthread_cond_clockwait arrived in glibc
// 2.30, and the C++ runtime's waits on the steady clock call it. This definition, local
// to each binary, waits through pthread_cond_timedwait (glibc 2.3.2) with the deadline
// moved onto the realtime clock, so that the binaries load on older systems too.
#include <pthread.h>
#include <time.h>

extern "C" __attribute__((visibility("hidden"))) int pthread_cond_clockwait(pthread_cond_t* cond,
                                                                           pthread_mutex_t* mutex, clockid_t clock,
                                                                           const struct timespec* deadline) {
    if (clock == CLOCK_REALTIME) return pthread_cond_timedwait(cond, mutex, deadline);
    timespec now, real;
    clock_gettime(clock, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long ns = (long long)(deadline->tv_sec - now.tv_sec) * 1000000000LL + (deadline->tv_nsec - now.tv_nsec);
    if (ns < 0) ns = 0;
    ns += real.tv_nsec;
    timespec at;
    at.tv_sec = real.tv_sec + time_t(ns / 1000000000LL);
    at.tv_nsec = long(ns % 1000000000LL);
    return pthread_cond_timedwait(cond, mutex, &at);
}
