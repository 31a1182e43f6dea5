#pragma once

// Work shared out over a few threads for the one-off computations at activation.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tarnel {

// Runs task(i) for i < count on up to `threads` threads (the caller's among them); the
// tasks are taken in order, each by the first thread that is free.
template <class Task>
void runTasks(int threads, int count, const Task& task) {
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
