// The release builds' own pthread_cond_clockwait (cmake/glibc_compat.cpp), compiled into
// this test as it is into the released binaries: a deadline that has passed times out,
// a signal wakes the waiter long before a distant deadline.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <thread>

extern "C" int pthread_cond_clockwait(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);

namespace {

timespec in(clockid_t clock, long seconds) {
    timespec t;
    clock_gettime(clock, &t);
    t.tv_sec += seconds;
    return t;
}

}  // namespace

TEST(GlibcCompat, a_past_deadline_times_out_on_either_clock) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&m);
    for (clockid_t clock : {CLOCK_MONOTONIC, CLOCK_REALTIME}) {
        const timespec past = in(clock, -1);
        EXPECT_EQ(pthread_cond_clockwait(&c, &m, clock, &past), ETIMEDOUT);
    }
    pthread_mutex_unlock(&m);
}

TEST(GlibcCompat, a_signal_wakes_a_steady_clock_wait) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    bool ready = false;
    pthread_mutex_lock(&m);
    std::thread signaller([&] {
        pthread_mutex_lock(&m);
        ready = true;
        pthread_cond_signal(&c);
        pthread_mutex_unlock(&m);
    });
    // Five minutes: a guard against a hang, not a bound on the time.
    const timespec far = in(CLOCK_MONOTONIC, 300);
    int result = 0;
    while (!ready && result == 0) result = pthread_cond_clockwait(&c, &m, CLOCK_MONOTONIC, &far);
    pthread_mutex_unlock(&m);
    signaller.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ready);
}
