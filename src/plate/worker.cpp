#include "worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "parallel.h"
#include "response_cache.h"

void Worker::start(double engineRate, double decay, const tarnel::Plate& plate) {
    rate = engineRate;
    result = nullptr;
    lastDone.store(decay);
    lastDonePlate.store(plate);
    requested.exchange(decay);
    requestedPlate.store(plate);
    ready.exchange(0);
    stop.exchange(false);
    thread = std::thread([this] { run(); });
}

void Worker::run() {
    using namespace std::chrono_literals;
    // Background work yields to the host's threads, the audio thread above all; the
    // threads a synthesis starts inherit this. (On Linux the nice value is per thread.)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop.load()) {
        // A set the audio thread gave back (or dropped) is released here.
        if (ready.load() == 0 && result) result.reset();
        const double b = requested.load();
        const tarnel::Plate plate = requestedPlate.load();
        const bool made = std::fabs(b - lastDone.load()) <= 0.005 && tarnel::samePlate(plate, lastDonePlate.load());
        if (made || ready.load() != 0 || hold.load()) {
            cv.wait_for(lock, 50ms);
            continue;
        }
        // Let the values settle: a knob being dragged keeps restarting this wait.
        cv.wait_for(lock, 120ms);
        if (stop.load()) return;
        if (requested.load() != b || !tarnel::samePlate(requestedPlate.load(), plate)) continue;

        busy.exchange(true);
        lock.unlock();
        // Two threads where the machine has them: the new response is heard sooner.
        const int threads = std::min(2, tarnel::machineThreads());
        tarnel::IRSetPtr set = tarnel::ResponseCache::shared().get(rate, plate, b, {threads, &stop, SLICE});
        lock.lock();
        busy.exchange(false);
        if (!set || stop.load()) return;
        // The audio thread has not taken the previous set: this one is dropped and taken
        // from the cache again once that is taken, if the decay still differs.
        if (ready.load() != 0) continue;

        result = std::move(set);
        resultDecay = b;
        resultPlate = plate;
        lastDone.store(b);
        lastDonePlate.store(plate);
        ready.store(1);
    }
}
