#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ir_set.h"
#include "plate.h"

// The decay worker: a background thread that waits for the requested decay and plate to
// settle, takes the partitioned response for them from the process's response cache
// (which synthesises it on this thread, in slices, when it is missing) and hands it to
// the audio thread through `ready`. It never touches the engine.
struct Worker {
    std::thread thread;
    std::mutex mutex;                 // held by the worker except while it waits or synthesises
    std::condition_variable cv;       // wakes the worker early
    std::atomic<bool> stop{false};
    double rate = 48000;              // the engine rate
    std::atomic<double> requested{2.0};
    tarnel::AtomicPlate requestedPlate;
    // 1 while a finished set waits: result and resultDecay then belong to the audio
    // thread, which swaps the set out (or leaves it) and stores 0. Whatever the audio
    // thread leaves in `result` is released here, never on the audio thread.
    std::atomic<int32_t> ready{0};
    tarnel::IRSetPtr result;
    double resultDecay = 2.0;
    tarnel::Plate resultPlate;
    std::atomic<bool> busy{false};
    // The decay and plate of the last response made (or settled offline by the plug-in).
    std::atomic<double> lastDone{2.0};
    tarnel::AtomicPlate lastDonePlate;
    // Raised while the host renders offline: the plug-in settles decay changes itself,
    // and the worker starts nothing (a synthesis already running finishes).
    std::atomic<bool> hold{false};

    // Work units per synthesis slice: bounds how long a stop request waits.
    static constexpr long SLICE = 1048576;

    // [main-thread] Starts the thread for an engine rate; `decay` and `plate` count as
    // already made.
    void start(double engineRate, double decay, const tarnel::Plate& plate = tarnel::Plate{});

    // [thread-safe] Asks for a decay; `wake` notifies the worker at once.
    void request(double decay, bool wake) {
        requested.exchange(decay);
        if (wake) cv.notify_all();
    }
    // [thread-safe] Asks for a decay on a plate.
    void request(double decay, const tarnel::Plate& plate, bool wake) {
        requestedPlate.store(plate);
        request(decay, wake);
    }

private:
    void run();
};
