#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The decay worker: a background thread that re-synthesises the impulse response when
// the requested decay changes and hands it to the audio thread through `ready`.
struct Worker {
    std::thread thread;
    std::mutex mutex;                 // held by the worker except while it waits or synthesises
    std::condition_variable cv;       // wakes the worker early
    std::atomic<bool> stop{false};
    std::atomic<double> requested{2.0};
    std::atomic<int32_t> ready{0};    // 1: resultL/resultR/resultDecay belong to the audio thread
    std::vector<float> resultL, resultR;
    double resultDecay = 2.0;
    std::atomic<bool> busy{false};
    std::atomic<double> lastDone{2.0};

    // [thread-safe] Asks for a decay; `wake` notifies the worker at once.
    void request(double decay, bool wake) {
        requested.exchange(decay);
        if (wake) cv.notify_all();
    }
};
