#pragma once

// The process's cache of partitioned plate responses. Synthesising a response takes a
// good part of a second and its partitioned set is megabytes; every instance, every
// activation and every decay worker that asks for the same (engine rate, plate, decay)
// shares one set. A few recent sets are kept, 256 MB of them at most; the least recently
// used goes first.
#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>

#include "ir_set.h"
#include "parallel.h"
#include "plate.h"

namespace tarnel {

// A response's length in samples at an engine rate (the classic plate's 8 seconds).
int32_t responseLength(double rate, double seconds = 8);

// How a missing response is made.
struct SynthesisControl {
    int threads = 1;                        // more than one: at once, spread over threads
    const std::atomic<bool>* stop = nullptr;  // checked between slices (one thread) or tasks
    long slice = 1048576;                   // work units between checks on one thread
    TaskPool* pool = nullptr;               // a host's threads for the parallel work, when it lends them
};

class ResponseCache {
public:
    static constexpr size_t CAPACITY = 6;
    // The most its sets may take together (the newest is kept whatever its size).
    static constexpr size_t MAX_BYTES = size_t(256) << 20;
    // The bytes the sets it holds take.
    size_t bytes();

    // The one cache of the process.
    static ResponseCache& shared();

    // The set for (rate, plate, decay): remembered, or synthesised and partitioned now on
    // the calling thread (outside the lock) and remembered. Null only when `stop` was
    // raised. [main-thread & worker] never on the audio thread.
    IRSetPtr get(double rate, const Plate& plate, double decay, const SynthesisControl& how = {});
    // The default plate's.
    IRSetPtr get(double rate, double decay, const SynthesisControl& how = {}) { return get(rate, Plate{}, decay, how); }

    // Forgets every set (engines keep playing the ones they hold).
    void clear();
    size_t size();
    // Responses synthesised so far (a miss each), for tests and benchmarks.
    long syntheses() const { return syntheses_.load(); }

private:
    struct Entry {
        double rate;
        Plate plate;
        double decay;
        IRSetPtr set;
    };
    IRSetPtr find(double rate, const Plate& plate, double decay);  // [mutex_ held]; moves a hit to the front

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::atomic<long> syntheses_{0};
};

}  // namespace tarnel
