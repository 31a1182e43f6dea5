// The cost of each process call through decay changes, as a real-time host sees it:
// 48 kHz, blocks of 256 paced in real time, one instance, twenty changes to decays not
// yet cached (so the worker synthesises each one meanwhile), each at a random moment.
// Compared with the median call of steady processing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "params.h"
#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

void fill(AudioBlock& b, long& t) {
    for (uint32_t i = 0; i < b.frames; ++i, ++t)
        b.in32(0)[i] = b.in32(1)[i] = float(0.3 * std::sin(2 * M_PI * 441 * t / 48000.0));
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main() {
    FakeHost host;
    const clap_plugin_t* plugin = createInstance(&host.host);
    Plugin& p = rec(plugin);
    plugin->activate(plugin, 48000, 1, 256);
    AudioBlock b(2, 2, 256);
    long t = 0;
    // The calling thread's processor time, so that a preemption by the scheduler does
    // not count as the plug-in's cost.
    auto cpu = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return 1e6 * double(ts.tv_sec) + 1e-3 * double(ts.tv_nsec);
    };
    auto call = [&] {
        fill(b, t);
        const double c0 = cpu();
        plugin->process(plugin, &b.process);
        return cpu() - c0;  // microseconds
    };
    const auto pace = std::chrono::microseconds(5333);

    std::vector<double> steady;
    auto next = Clock::now();
    for (int i = 0; i < 2000; ++i) {
        steady.push_back(call());
        std::this_thread::sleep_until(next += pace);
    }

    std::vector<double> during, toFade;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> phase(0, 63);
    for (int change = 0; change < 20; ++change) {
        // Events at random places in the tail's longest cycle (64 blocks), as a host's are.
        for (int i = phase(gen); i > 0; --i) {
            steady.push_back(call());
            std::this_thread::sleep_until(next += pace);
        }
        const double decay = 1.05 + 0.13 * change;
        InputEvents ev;
        ev.value(P_DECAY, decay);
        b.process.in_events = &ev.list;
        const auto t0 = Clock::now();
        bool faded = false;
        for (int block = 0; block < 4000; ++block) {
            during.push_back(call());
            b.process.in_events = nullptr;
            if (p.core.engineForTests()->sw.fading() && !faded) {
                faded = true;
                toFade.push_back(1e3 * std::chrono::duration<double>(Clock::now() - t0).count());
            }
            if (faded && !p.core.engineForTests()->busy()) break;
            std::this_thread::sleep_until(next += pace);
        }
    }
    const double median = quantile(steady, 0.5);
    std::printf("process calls, 48 kHz, block 256, real-time pacing (microseconds of the thread's CPU time)\n");
    std::printf("  steady: median %.1f  p99.9 %.1f  max %.1f  (%zu calls)\n", median, quantile(steady, 0.999),
                *std::max_element(steady.begin(), steady.end()), steady.size());
    std::printf("  through 20 decay changes: median %.1f  p99.9 %.1f  max %.1f  (%zu calls)\n", quantile(during, 0.5),
                quantile(during, 0.999), *std::max_element(during.begin(), during.end()), during.size());
    std::printf("  slowest call during a change / steady median: %.2f\n",
                *std::max_element(during.begin(), during.end()) / median);
    std::printf("  p99.9 during a change / steady median:        %.2f\n", quantile(during, 0.999) / median);
    std::printf("decay event to crossfade start: median %.0f ms, max %.0f ms\n", quantile(toFade, 0.5),
                *std::max_element(toFade.begin(), toFade.end()));
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    return 0;
}
