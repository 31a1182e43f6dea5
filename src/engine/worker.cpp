#include "worker.h"

#include <chrono>
#include <cmath>

void Worker::start(double rate, double decay) {
    job.setup(rate);
    resultL.assign(size_t(job.irLen), 0.0f);
    resultR.assign(size_t(job.irLen), 0.0f);
    lastDone.store(decay);
    requested.exchange(decay);
    ready.exchange(0);
    stop.exchange(false);
    thread = std::thread([this] { run(); });
}

void Worker::run() {
    using namespace std::chrono_literals;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop.load()) {
        const double b = requested.load();
        if (std::fabs(b - lastDone.load()) <= 0.005 || ready.load() != 0) {
            cv.wait_for(lock, 50ms);
            continue;
        }
        // Let the value settle: a knob being dragged keeps restarting this wait.
        cv.wait_for(lock, 120ms);
        if (stop.load()) return;
        if (requested.load() != b) continue;

        busy.exchange(true);
        lock.unlock();
        job.start(b);
        while (!stop.load() && !job.work(SLICE)) {
        }
        lock.lock();
        const int32_t finished = job.state;
        job.state = tarnel::IRJob::Idle;
        busy.exchange(false);
        if (finished != tarnel::IRJob::Done || stop.load()) return;
        // The audio thread has not taken the previous response: this one is dropped and
        // synthesised again once that is taken, if the decay still differs.
        if (ready.load() != 0) continue;

        // Publish: the job keeps the old result buffers for its next run.
        job.outL.swap(resultL);
        job.outR.swap(resultR);
        resultDecay = b;
        lastDone.store(b);
        ready.store(1);
    }
}
