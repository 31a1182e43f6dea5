#pragma once

// Where an engine's new responses come from: the decay worker, a background thread that
// lets a moving decay or plate settle, takes the partitioned response for it from the
// process's response cache (which synthesises it on that thread when it is missing) and
// offers it to the audio thread; and, while the host renders offline, the same settling in
// audio time, with the response made on the audio thread within the block. The supply
// owns the thread, the settle rule and the offline mode; it never touches the engine.
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "ir_set.h"
#include "loss.h"
#include "plate.h"
#include "response_cache.h"
#include "settle_rule.h"

namespace tarnel {

// The same response serves both.
inline bool sameResponse(const ResponseKey& a, const ResponseKey& b) {
    return std::fabs(a.decay - b.decay) <= loss::SAME_DECAY && samePlate(a.plate, b.plate);
}

// The clock the worker's settle rule counts in (microseconds), and how the worker waits on
// it. Tests hand the supply a clock of their own.
class SupplyClock {
public:
    virtual ~SupplyClock() = default;
    virtual int64_t now() const = 0;
    // Waits with `lock` held on `cv` until `us` have passed or it is notified.
    virtual void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int64_t us) = 0;
    // The machine's steady clock.
    static SupplyClock& wall();
};

}  // namespace tarnel

// The decay worker's thread and what it shares with the other threads. The audio thread
// reads `ready` alone without the mutex: 1 while a finished set waits, and then `result`
// and `resultMade` are the audio thread's until it stores 0.
struct Worker {
    std::thread thread;
    std::mutex mutex;            // held by the worker except while it waits or synthesises
    std::condition_variable cv;  // wakes the worker early
    std::atomic<bool> stop{false};
    double rate = 48000;  // the engine rate
    // The decay the worker last read from the values (written by the worker alone).
    std::atomic<double> requested{2.0};
    std::atomic<int32_t> ready{0};
    tarnel::IRSetPtr result;
    tarnel::ResponseKey resultMade;
    std::atomic<bool> busy{false};
    // The decay and plate of the last response made (or settled offline by the audio
    // thread, which the worker then starts from).
    std::atomic<double> lastDone{2.0};
    tarnel::AtomicPlate lastDonePlate;
    // Raised while the host renders offline: the worker starts nothing (a synthesis
    // already running finishes).
    std::atomic<bool> hold{false};
    // When the values last moved, by the supply's clock (written by whoever changes them).
    std::atomic<int64_t> changedAt{0};
    std::atomic<uint64_t> waits{0};  // how often the worker has gone back to waiting
};

namespace tarnel {

class ResponseSupply {
public:
    static constexpr double SETTLE_SECONDS = 0.12;  // a value that rests this long is answered
    static constexpr double BURST_SECONDS = 0.25;   // Bounded: a burst is answered this often
    static constexpr int64_t LOOK_US = 50000;       // the worker looks at the values this often
    static constexpr long SLICE = 1048576;          // work units between stop checks

    // [thread-safe] What the values ask for now.
    using Source = std::function<ResponseKey()>;

    ResponseSupply(SettleRule::Policy policy, Source source, SupplyClock& clock = SupplyClock::wall());
    ~ResponseSupply();
    ResponseSupply(const ResponseSupply&) = delete;
    ResponseSupply& operator=(const ResponseSupply&) = delete;

    // [main-thread] Starts the worker for an engine rate; `made` is what the engine plays.
    // Offline settling counts in samples of `hostRate`.
    void start(double engineRate, double hostRate, const ResponseKey& made);
    // [main-thread] Stops and joins the worker (a synthesis under way ends at its next
    // slice).
    void stop();

    // [thread-safe] The values moved: the worker notes when, and looks at once if `wake`
    // (else at its next look). Takes no lock: a flush calls it on the audio thread.
    void changed(bool wake);
    // [main-thread] The worker looks at the values and its clock now, for certain (it takes
    // the worker's lock: tests that own the clock call it after moving time on).
    void look();

    // [audio-thread] A finished response that `fits` the engine, exchanged into `slot`:
    // the set the slot held goes back to the worker, which releases it on its own thread.
    // One that does not fit is dropped by the worker. False when none was waiting.
    template <class Fits>
    bool tryTake(IRSetPtr& slot, ResponseKey& made, Fits fits) {
        if (worker_.ready.load() != 1) return false;
        const bool taken = worker_.result && fits(*worker_.result);
        if (taken) {
            worker_.result.swap(slot);
            made = worker_.resultMade;
        }
        worker_.ready.store(0);
        return taken;
    }

    // [audio-thread] The host renders without a deadline (or no longer): the worker holds,
    // and settleOffline answers changes in audio time.
    void setOffline(bool offline) { worker_.hold.store(offline); }
    // [audio-thread, offline] At stream position `pos`: settles the values `wanted` by the
    // rule in audio time, and when they are to be answered (or nothing sounds, so nothing
    // waits), makes the response of `make` (the engine's decay for them) into `slot` on
    // this thread with `how`. False when nothing was made: the engine already goes to
    // `destination`, the values are still moving, or there was no memory for it.
    bool settleOffline(int64_t pos, const ResponseKey& wanted, const ResponseKey& make, const ResponseKey& destination, bool silent,
                       const SynthesisControl& how, IRSetPtr& slot);

    // [any thread] A synthesis is under way on the worker.
    bool busy() const { return worker_.busy.load(); }
    // [any thread] The worker's shared state, for tests and figures.
    const Worker& worker() const { return worker_; }
    // [any thread] Offers a finished set as the worker offers its own (tests stand in for
    // it; the worker's record of what it made is left alone); false while one still waits.
    bool offer(IRSetPtr set, const ResponseKey& made);

private:
    void run();

    Worker worker_;
    SettleRule::Policy policy_;
    Source source_;
    SupplyClock& clock_;
    // Offline, on the audio thread: the rule in samples and the values last seen.
    SettleRule offlineRule_;
    ResponseKey offlineSeen_;
    double hostRate_ = 48000;
};

}  // namespace tarnel
