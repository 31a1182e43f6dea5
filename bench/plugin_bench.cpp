// The plug-in as a host drives it: activation time per rate, the time from a decay
// event to the start of the crossfade (real-time pacing), and the process load at 48 kHz
// with blocks of 256, steady and during a switch; for Studio also with events inside the
// blocks and with modulation.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "params.h"
#include "response_cache.h"
#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double threadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

void fill(AudioBlock& b, long& t) {
    for (uint32_t i = 0; i < b.frames; ++i, ++t)
        b.in32(0)[i] = b.in32(1)[i] = float(0.3 * std::sin(2 * M_PI * 441 * t / 48000.0));
}

// With `twoSets`, one switch after another is kept under way (between the engine's set
// and a second response), so that two sets run nearly all the time.
// `events`, when given, go with the blocks in turn.
double processLoad(const clap_plugin_t* plugin, Plugin& p, bool twoSets, const std::vector<InputEvents>* events = nullptr) {
    tarnel::Reverb& e = *p.core.engineForTests();
    const tarnel::IRSetPtr sets[2] = {e.sw.sets[e.sw.active], tarnel::ResponseCache::shared().get(e.rate, 2.5)};
    int next = 1;
    AudioBlock b(2, 2, 256);
    long t = 0;
    const int blocks = int(4 * 48000 / 256);
    double best = 1e9;
    for (int tries = 0; tries < 5; ++tries) {
        const double c0 = threadCpu();
        for (int i = 0; i < blocks; ++i) {
            if (twoSets && !e.busy()) {
                e.sw.pendingSet = sets[next];
                e.markPending(e.sw.heard);
                next ^= 1;
            }
            fill(b, t);
            b.process.in_events = events ? &(*events)[size_t(i) % events->size()].list : nullptr;
            plugin->process(plugin, &b.process);
        }
        best = std::min(best, (threadCpu() - c0) / (blocks * 256 / 48000.0));
    }
    b.process.in_events = nullptr;
    while (e.busy()) {
        fill(b, t);
        plugin->process(plugin, &b.process);
    }
    return 100 * best;
}

// Studio at 48 kHz, block 256: no events, a mix value every 32 samples, and modulation
// of mix, output, pre-delay and brightness every 32 samples (a host's LFO).
void studioLoads(FakeHost& host) {
    const clap_plugin_t* plugin = createInstance(&host.host, STUDIO_EDITION);
    Plugin& p = rec(plugin);
    plugin->activate(plugin, 48000, 1, 256);
    plugin->start_processing(plugin);
    std::vector<InputEvents> values(16), mods(16);
    for (size_t k = 0; k < values.size(); ++k)
        for (uint32_t i = 0; i < 256; i += 32) {
            const double phase = std::sin(2 * M_PI * double(k * 256 + i) / 4096);
            values[k].value(P_MIX, 30 + 10 * phase, i);
            mods[k].mod(P_MIX, 10 * phase, i);
            mods[k].mod(P_OUTPUT, 3 * phase, i);
            mods[k].mod(P_PREDELAY, 5 + 5 * phase, i);
            mods[k].mod(P_BRIGHTNESS, 20 * phase, i);
        }
    const double steady = processLoad(plugin, p, false);
    const double withValues = processLoad(plugin, p, false, &values);
    const double withMods = processLoad(plugin, p, false, &mods);
    std::printf("\nStudio, process load at 48 kHz, block 256 (%% of one core, best of 5 x 4 s)\n");
    std::printf("  steady, no events                      %.3f\n", steady);
    std::printf("  a value event every 32 samples         %.3f  (%.2f x)\n", withValues, withValues / steady);
    std::printf("  four smooth values modulated every 32  %.3f  (%.2f x)\n", withMods, withMods / steady);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

}  // namespace

int main() {
    FakeHost host;
    std::printf("activation (synthesis and partitioning included)\n");
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        const clap_plugin_t* plugin = createInstance(&host.host);
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = Clock::now();
            plugin->activate(plugin, rate, 1, 256);
            best = std::min(best, since(t0));
            plugin->deactivate(plugin);
        }
        std::printf("  %6.0f Hz  %6.1f ms\n", rate, 1e3 * best);
        plugin->destroy(plugin);
    }

    const clap_plugin_t* plugin = createInstance(&host.host);
    Plugin& p = rec(plugin);
    plugin->activate(plugin, 48000, 1, 256);
    std::printf("\ndecay event to crossfade start, 48 kHz, blocks of 256 in real time\n");
    AudioBlock b(2, 2, 256);
    long t = 0;
    for (double decay : {3.0, 1.2, 3.8}) {
        InputEvents ev;
        ev.value(P_DECAY, decay);
        b.process.in_events = &ev.list;
        const auto t0 = Clock::now();
        double settled = -1;
        for (int block = 0; block < 2000 && settled < 0; ++block) {
            fill(b, t);
            plugin->process(plugin, &b.process);
            b.process.in_events = nullptr;
            if (p.core.engineForTests()->sw.fading()) settled = since(t0);
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(5333 * (block + 1)));
        }
        std::printf("  to %.1f s: %6.1f ms\n", decay, 1e3 * settled);
        while (p.core.engineForTests()->sw.fading()) {  // let the switch finish before the next change
            fill(b, t);
            plugin->process(plugin, &b.process);
        }
    }

    std::printf("\nprocess load at 48 kHz, block 256 (%% of one core, best of 5 x 4 s)\n");
    std::printf("  steady          %.3f\n", processLoad(plugin, p, false));
    std::printf("  two sets live   %.3f\n", processLoad(plugin, p, true));
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    studioLoads(host);
    return 0;
}
