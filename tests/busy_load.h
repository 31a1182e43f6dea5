#pragma once

// Busy threads on every core while the object lives: a loaded machine for the tests that
// show a result does not depend on how fast it is computed.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class BusyLoad {
public:
    BusyLoad() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                volatile double x = 1;
                while (!stop_.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
            });
    }
    ~BusyLoad() {
        stop_.store(true);
        for (std::thread& t : threads_) t.join();
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};
