// What a real-time host sees: one instance at 48 kHz, stereo noise in, blocks paced at their
// real-time deadlines, and between two blocks the rest of a project (other plug-ins, the
// host) running through unrelated memory, which evicts our data from the caches. Per call
// the calling thread's CPU time of the process call, at blocks of 64, 256 and 1024, beside
// the same calls run back to back and paced with nothing between them (what the pacing
// alone costs: the core idles, other work runs on it); then through rounds of twenty decay
// changes at block 256, paced with the others between; last, a sweep (a change every 50 ms
// for 5 s) of Studio's plate thickness and of Tarnel 9's decay, paced, and when each step
// of it is heard.
//   bench_paced [MB streamed between blocks, default 4] [seconds per round, default 4]
//               [rounds, default 3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "params.h"
#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

double cpuMicros(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return 1e6 * double(ts.tv_sec) + 1e-3 * double(ts.tv_nsec);
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// The other plug-ins of a project: a read-modify-write pass over their working memory.
struct OtherPlugins {
    explicit OtherPlugins(size_t megabytes) : memory(megabytes * 1024 * 1024 / sizeof(float), 1.0f) {}
    void run() {
        for (float& x : memory) x = x * 0.999f + 0.001f;
    }
    std::vector<float> memory;
};

struct Figures {
    std::vector<double> calls;  // microseconds of the calling thread's CPU time
    double seconds = 0;         // audio processed
    double otherThreads = 0;    // microseconds of every other thread of the process (the worker)
    double load() const {       // percent of one core, the calls alone
        double sum = 0;
        for (double c : calls) sum += c;
        return 100 * sum * 1e-6 / seconds;
    }
};

class Bench {
public:
    Bench(uint32_t block, size_t evictMb) : block_(block), other_(evictMb), b_(2, 2, block) {
        plugin_ = createInstance(&host_.host);
        plugin_->activate(plugin_, 48000, block, block);
        plugin_->start_processing(plugin_);
    }
    ~Bench() {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
        plugin_->destroy(plugin_);
    }
    Plugin& record() { return rec(plugin_); }

    double call(const clap_input_events_t* events = nullptr) {
        for (uint32_t i = 0; i < block_; ++i) {
            noise_ = noise_ * 1664525u + 1013904223u;
            b_.in32(0)[i] = b_.in32(1)[i] = 0.2f * (float(noise_ >> 8) / 8388608.0f - 1.0f);
        }
        b_.process.in_events = events;
        const double c0 = cpuMicros(CLOCK_THREAD_CPUTIME_ID);
        plugin_->process(plugin_, &b_.process);
        const double c = cpuMicros(CLOCK_THREAD_CPUTIME_ID) - c0;
        b_.process.in_events = nullptr;
        return c;
    }

    // `seconds` of audio: paced (blocks at their deadlines, the other plug-ins between
    // them when `others`) or back to back.
    Figures run(double seconds, bool paced, bool others = true) {
        Figures f;
        const auto period = std::chrono::nanoseconds(int64_t(1e9 * block_ / 48000.0));
        const long blocks = long(seconds * 48000 / block_);
        const double process0 = cpuMicros(CLOCK_PROCESS_CPUTIME_ID), thread0 = cpuMicros(CLOCK_THREAD_CPUTIME_ID);
        auto next = Clock::now();
        for (long i = 0; i < blocks; ++i) {
            f.calls.push_back(call());
            if (!paced) continue;
            if (others) other_.run();
            std::this_thread::sleep_until(next += period);
        }
        f.seconds = double(blocks) * block_ / 48000.0;
        f.otherThreads = (cpuMicros(CLOCK_PROCESS_CPUTIME_ID) - process0) - (cpuMicros(CLOCK_THREAD_CPUTIME_ID) - thread0);
        return f;
    }

    // Twenty changes to decays not yet cached (round `round` of them: decays of their own),
    // each at a random moment, paced as above: the steady calls before each and the calls
    // from each event to the end of its crossfade.
    // Each call from an event on is also filed by the engine's state at its start: 0 while
    // the response is made (the worker settles and synthesises), 1 while the incoming set
    // prepares and waits for the cycle's end, 2 during the crossfade.
    void changes(int round, Figures& steady, Figures& during, std::vector<double>& toFade,
                 std::vector<double> byState[3]) {
        const auto period = std::chrono::nanoseconds(int64_t(1e9 * block_ / 48000.0));
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> phase(64, 191);
        auto next = Clock::now();
        auto pace = [&] {
            other_.run();
            std::this_thread::sleep_until(next += period);
        };
        for (int change = 0; change < 20; ++change) {
            for (int i = phase(gen); i > 0; --i) {
                steady.calls.push_back(call());
                pace();
            }
            InputEvents ev;
            ev.value(P_DECAY, 1.07 + 0.131 * change + 0.02 * round);
            const auto t0 = Clock::now();
            bool faded = false;
            for (int i = 0; i < 8000; ++i) {
                const tarnel::Reverb& e = *record().core.engineForTests();
                const int state = e.sw.fading() ? 2 : e.sw.pending || e.sw.preparing() ? 1 : 0;
                during.calls.push_back(call(i == 0 ? &ev.list : nullptr));
                byState[state].push_back(during.calls.back());
                if (record().core.engineForTests()->sw.fading() && !faded) {
                    faded = true;
                    toFade.push_back(1e3 * std::chrono::duration<double>(Clock::now() - t0).count());
                }
                if (faded && !record().core.engineForTests()->busy()) break;
                pace();
            }
        }
        steady.seconds = double(steady.calls.size()) * block_ / 48000.0;
        during.seconds = double(during.calls.size()) * block_ / 48000.0;
    }

private:
    uint32_t block_;
    OtherPlugins other_;
    FakeHost host_;
    const clap_plugin_t* plugin_ = nullptr;
    AudioBlock b_;
    uint32_t noise_ = 1;
};

void row(const char* label, const Figures& f) {
    std::printf("  %-26s load %5.2f %%  per call: median %6.1f  p99.9 %6.1f  max %6.1f us   other threads %.2f %%\n",
                label, f.load(), quantile(f.calls, 0.5), quantile(f.calls, 0.999),
                *std::max_element(f.calls.begin(), f.calls.end()), 100 * f.otherThreads * 1e-6 / std::max(f.seconds, 1e-9));
}

// Several rounds of one way of running: the load as the median of the rounds (and their
// range), the per-call figures over every call of every round.
void roundsRow(const char* label, const std::vector<Figures>& rounds) {
    Figures all;
    std::vector<double> loads;
    for (const Figures& f : rounds) {
        all.calls.insert(all.calls.end(), f.calls.begin(), f.calls.end());
        all.seconds += f.seconds;
        all.otherThreads += f.otherThreads;
        loads.push_back(f.load());
    }
    row(label, all);
    if (rounds.size() > 1)
        std::printf("  %-26s load per round: median %.2f %%, %.2f .. %.2f %%\n", "", quantile(loads, 0.5),
                    *std::min_element(loads.begin(), loads.end()), *std::max_element(loads.begin(), loads.end()));
}

// A sweep live: a change every 50 ms from 1 s to 6 s (Studio: the thickness; Tarnel 9: the
// decay), blocks of 256 paced at 48 kHz; prints when each crossfade started, from the first
// change on, and the spacing of the steps.
void sweep(const Edition& edition, clap_id param, double from, double step) {
    FakeHost host;
    const clap_plugin_t* plugin = createInstance(&host.host, edition);
    plugin->activate(plugin, 48000, 256, 256);
    plugin->start_processing(plugin);
    Plugin& p = rec(plugin);
    AudioBlock b(2, 2, 256);
    uint32_t noise = 1;
    const auto period = std::chrono::nanoseconds(int64_t(1e9 * 256 / 48000.0));
    auto next = Clock::now();
    std::vector<double> heard;  // seconds after the first change at which a crossfade started
    bool wasFading = false;
    const long blocks = long(9.0 * 48000 / 256);
    for (long k = 0; k < blocks; ++k) {
        const double t = double(k) * 256 / 48000;
        InputEvents ev;
        const int change = int(std::floor((t - 1.0) / 0.05));
        const int before = int(std::floor((t - 256 / 48000.0 - 1.0) / 0.05));
        if (t >= 1.0 && change < 100 && change != before) ev.value(param, from + step * (change + 1));
        for (uint32_t i = 0; i < 256; ++i) {
            noise = noise * 1664525u + 1013904223u;
            b.in32(0)[i] = b.in32(1)[i] = 0.2f * (float(noise >> 8) / 8388608.0f - 1.0f);
        }
        b.process.in_events = &ev.list;
        plugin->process(plugin, &b.process);
        const bool fading = p.core.engineForTests()->sw.fading();
        if (fading && !wasFading) heard.push_back(t - 1.0);
        wasFading = fading;
        std::this_thread::sleep_until(next += period);
    }
    std::printf("%s, a %s change every 50 ms from 1 s to 6 s, paced, block 256:\n  crossfades start at",
                edition.descriptor->name, param == P_DECAY ? "decay" : "thickness");
    for (double h : heard) std::printf(" %.2f", h);
    std::printf(" s after the first change\n");
    if (heard.size() > 2) {
        std::vector<double> gaps;
        for (size_t i = 1; i < heard.size(); ++i) gaps.push_back(heard[i] - heard[i - 1]);
        std::printf("  step spacing: median %.2f s, %.2f .. %.2f s\n", quantile(gaps, 0.5),
                    *std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()));
    }
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t evictMb = argc > 1 ? size_t(std::atoi(argv[1])) : 4;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 4.0;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::printf("48 kHz, stereo noise in; per call the calling thread's CPU time of process(); load: the\n"
                "calls' time over the audio's. Back to back: calls one after another; paced: each block at\n"
                "its real-time deadline, with nothing between or with %zu MB of other plug-ins' memory\n"
                "streamed between blocks; other threads: the decay worker's CPU time over the audio's.\n"
                "%d rounds of %.0f s per way of running, the ways interleaved within each round.\n",
                evictMb, rounds, seconds);
    for (uint32_t block : {64u, 256u, 1024u}) {
        Bench bench(block, evictMb);
        bench.run(1.0, false);  // warm-up: the first blocks after activation
        std::vector<Figures> backToBack, pacedAlone, paced;
        for (int r = 0; r < rounds; ++r) {
            backToBack.push_back(bench.run(seconds, false));
            pacedAlone.push_back(bench.run(seconds, true, false));
            paced.push_back(bench.run(seconds, true));
        }
        std::printf("block %u\n", block);
        roundsRow("back to back", backToBack);
        roundsRow("paced, nothing between", pacedAlone);
        roundsRow("paced, others between", paced);
    }
    Bench bench(256, evictMb);
    bench.run(1.0, false);
    Figures steady, during;
    std::vector<double> toFade, byState[3], ratios;
    for (int r = 0; r < rounds; ++r) {
        Figures roundSteady, roundDuring;
        bench.changes(r, roundSteady, roundDuring, toFade, byState);
        ratios.push_back(quantile(roundDuring.calls, 0.999) / quantile(roundSteady.calls, 0.5));
        steady.calls.insert(steady.calls.end(), roundSteady.calls.begin(), roundSteady.calls.end());
        during.calls.insert(during.calls.end(), roundDuring.calls.begin(), roundDuring.calls.end());
        steady.seconds += roundSteady.seconds;
        during.seconds += roundDuring.seconds;
    }
    std::printf("block 256, paced, %d rounds of twenty decay changes to uncached decays\n", rounds);
    row("steady", steady);
    row("from event to crossfade end", during);
    std::printf("  p99.9 through changes / steady median: %.2f   max / steady median: %.2f\n",
                quantile(during.calls, 0.999) / quantile(steady.calls, 0.5),
                *std::max_element(during.calls.begin(), during.calls.end()) / quantile(steady.calls, 0.5));
    // A single stall of the machine moves a round's p99.9: the median of the rounds is the
    // steadier figure.
    std::printf("  the same per round: median %.2f, %.2f .. %.2f\n", quantile(ratios, 0.5),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  decay event to crossfade start: median %.0f ms, max %.0f ms\n", quantile(toFade, 0.5),
                *std::max_element(toFade.begin(), toFade.end()));
    const char* states[3] = {"response being made", "incoming set preparing", "crossfade"};
    const double median = quantile(steady.calls, 0.5);
    for (int k = 0; k < 3; ++k)
        if (!byState[k].empty())
            std::printf("  %-24s %5zu calls: median %.2f, p99 %.2f, max %.2f x the steady median\n", states[k],
                        byState[k].size(), quantile(byState[k], 0.5) / median, quantile(byState[k], 0.99) / median,
                        *std::max_element(byState[k].begin(), byState[k].end()) / median);
    sweep(STUDIO_EDITION, P_THICKNESS, 0.5, 0.005);
    sweep(CLASSIC_EDITION, P_DECAY, 1.5, 0.02);
    return 0;
}
