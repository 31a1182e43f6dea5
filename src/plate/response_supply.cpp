#include "response_supply.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "parallel.h"

namespace tarnel {

namespace {

class WallClock : public SupplyClock {
public:
    int64_t now() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int64_t us) override {
        cv.wait_for(lock, std::chrono::microseconds(us));
    }
};

int64_t microseconds(double seconds) { return int64_t(std::llround(seconds * 1e6)); }

bool sameValues(const ResponseKey& a, const ResponseKey& b) { return a.decay == b.decay && samePlate(a.plate, b.plate); }

}  // namespace

SupplyClock& SupplyClock::wall() {
    static WallClock clock;
    return clock;
}

ResponseSupply::ResponseSupply(SettleRule::Policy policy, Source source, SupplyClock& clock)
    : policy_(policy), source_(std::move(source)), clock_(clock), offlineRule_(policy, 0, 0) {}

ResponseSupply::~ResponseSupply() { stop(); }

void ResponseSupply::start(double engineRate, double hostRate, const ResponseKey& made) {
    stop();
    Worker& w = worker_;
    w.rate = engineRate;
    w.result = nullptr;
    w.lastDone.store(made.decay);
    w.lastDonePlate.store(made.plate);
    w.requested.store(made.decay);
    w.ready.store(0);
    w.stop.store(false);
    hostRate_ = hostRate;
    offlineRule_ = SettleRule(policy_, std::lround(SETTLE_SECONDS * hostRate), std::lround(BURST_SECONDS * hostRate));
    offlineSeen_ = made;
    w.thread = std::thread([this] { run(); });
}

void ResponseSupply::stop() {
    Worker& w = worker_;
    if (!w.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stop.store(true);
    }
    w.cv.notify_all();
    w.thread.join();
    w.result = nullptr;
}

void ResponseSupply::changed(bool wake) {
    worker_.changedAt.store(clock_.now());
    // A flush calls this on the audio thread: a notify takes no lock. A wake that comes
    // while the worker is not yet waiting is lost, and its next look (within LOOK_US)
    // finds the change.
    if (wake) worker_.cv.notify_all();
}

void ResponseSupply::look() {
    { std::lock_guard<std::mutex> lock(worker_.mutex); }  // a look under way finishes first, then waits to be woken
    worker_.cv.notify_all();
}

bool ResponseSupply::offer(IRSetPtr set, const ResponseKey& made) {
    std::lock_guard<std::mutex> lock(worker_.mutex);
    if (worker_.ready.load() != 0) return false;
    worker_.result = std::move(set);
    worker_.resultMade = made;
    worker_.ready.store(1);
    return true;
}

void ResponseSupply::run() {
    Worker& w = worker_;
    // Background work yields to the host's threads, the audio thread above all; the
    // threads a synthesis starts inherit this. (On Linux the nice value is per thread.)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    SettleRule rule(policy_, microseconds(SETTLE_SECONDS), microseconds(BURST_SECONDS));
    ResponseKey seen;
    bool seenAny = false;
    std::unique_lock<std::mutex> lock(w.mutex);
    auto wait = [&](int64_t us) {
        w.waits.fetch_add(1);
        clock_.waitFor(lock, w.cv, us);
    };
    while (!w.stop.load()) {
        // A set the audio thread gave back (or dropped) is released here.
        if (w.ready.load() == 0 && w.result) w.result.reset();
        const ResponseKey wanted = source_();
        w.requested.store(wanted.decay);
        const ResponseKey done{w.lastDone.load(), w.lastDonePlate.load()};
        if (sameResponse(wanted, done) || w.ready.load() != 0 || w.hold.load()) {
            rule.rested(clock_.now());
            seenAny = false;
            wait(LOOK_US);
            continue;
        }
        // Let the values settle (the rule says how long a moving value waits).
        const int64_t now = clock_.now();
        rule.seen(now, !seenAny || !sameValues(wanted, seen), w.changedAt.load());
        seen = wanted;
        seenAny = true;
        if (const int64_t left = rule.wait(now); left > 0) {
            wait(std::min(left, LOOK_US));
            continue;
        }
        rule.answered(now);

        w.busy.store(true);
        lock.unlock();
        // Two threads where the machine has them: the new response is heard sooner.
        const int threads = std::min(2, machineThreads());
        IRSetPtr set = ResponseCache::shared().get(w.rate, wanted.plate, wanted.decay, {threads, &w.stop, SLICE});
        lock.lock();
        w.busy.store(false);
        if (!set || w.stop.load()) return;
        // The audio thread has not taken the previous set: this one is dropped and taken
        // from the cache again once that is taken, if the values still differ.
        if (w.ready.load() != 0) continue;
        w.result = std::move(set);
        w.resultMade = wanted;
        w.lastDone.store(wanted.decay);
        w.lastDonePlate.store(wanted.plate);
        w.ready.store(1);
    }
}

bool ResponseSupply::settleOffline(int64_t pos, const ResponseKey& wanted, const ResponseKey& make, const ResponseKey& destination,
                                   bool silent, const SynthesisControl& how, IRSetPtr& slot) {
    Worker& w = worker_;
    if (w.ready.load() == 1) w.ready.store(0);  // a set the worker finished is left to it (it may be old)
    const bool moved = !sameValues(wanted, offlineSeen_);
    offlineSeen_ = wanted;
    // As the worker does in wall time: nothing to make is a rest, a value to make is
    // answered by the rule; over a silent history nothing waits.
    if (sameResponse(wanted, destination)) {
        offlineRule_.rested(pos);
        return false;
    }
    offlineRule_.seen(pos, moved, pos);
    if (!silent && offlineRule_.wait(pos) > 0) return false;
    try {
        IRSetPtr set = ResponseCache::shared().get(w.rate, make.plate, make.decay, how);
        slot.swap(set);  // what the slot held is released here: offline, this thread may free
    } catch (...) {
        return false;  // no memory for it now: the next decision tries again
    }
    offlineRule_.answered(pos);
    w.lastDone.store(make.decay);  // back in real time, the worker starts from here
    w.lastDonePlate.store(make.plate);
    return true;
}

}  // namespace tarnel
