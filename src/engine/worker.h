#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ir_job.h"

// The decay worker: a background thread that waits for the requested decay to settle,
// re-synthesises the impulse response with its own job and hands it to the audio thread
// through `ready`. It never touches the engine.
struct Worker {
    std::thread thread;
    std::mutex mutex;                 // held by the worker except while it waits or synthesises
    std::condition_variable cv;       // wakes the worker early
    std::atomic<bool> stop{false};
    tarnel::IRJob job;
    std::atomic<double> requested{2.0};
    // 1 while a finished response waits: resultL/resultR/resultDecay then belong to the
    // audio thread, which takes (or drops) them and stores 0.
    std::atomic<int32_t> ready{0};
    std::vector<float> resultL, resultR;
    double resultDecay = 2.0;
    std::atomic<bool> busy{false};
    std::atomic<double> lastDone{2.0};

    // Work units per synthesis slice: bounds how long a stop request waits.
    static constexpr long SLICE = 1048576;

    // [main-thread] Prepares the job for the engine rate and starts the thread; `decay`
    // counts as already synthesised.
    void start(double rate, double decay);

    // [thread-safe] Asks for a decay; `wake` notifies the worker at once.
    void request(double decay, bool wake) {
        requested.exchange(decay);
        if (wake) cv.notify_all();
    }

private:
    void run();
};
