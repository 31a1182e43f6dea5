#pragma once

// Work shared out over a few threads for the one-off computations at activation.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tarnel {

// Threads a host lends for the length of a call (a render's synthesis inside the
// process call): runs task(ctx, i) for every i < count on its threads and returns when
// all have run, or answers false at once, having run none.
struct TaskPool {
    virtual bool run(int count, void (*task)(void* ctx, int i), void* ctx) = 0;

protected:
    ~TaskPool() = default;
};

// Runs task(i) for i < count on up to `threads` threads (the caller's among them); the
// tasks are taken in order, each by the first thread that is free. On `pool` instead
// when one is given and it takes them.
template <class Task>
void runTasks(int threads, int count, const Task& task, TaskPool* pool = nullptr) {
    if (pool && threads > 1 && count > 1) {
        auto one = [](void* ctx, int i) { (*static_cast<const Task*>(ctx))(i); };
        if (pool->run(count, one, const_cast<Task*>(&task))) return;
    }
    std::atomic<int> next{0};
    auto loop = [&] {
        for (int i = next++; i < count; i = next++) task(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(loop);
    loop();
    for (std::thread& h : helpers) h.join();
}

// The threads worth using for such work on this machine.
inline int machineThreads() { return std::max(1, std::min(8, int(std::thread::hardware_concurrency()))); }

}  // namespace tarnel
