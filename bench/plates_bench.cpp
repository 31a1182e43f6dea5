// Studio's designed plates: for each, the modes its response is made of, its length, the cold
// activation at 48 kHz (nothing cached), the time from a plate change to the start of its
// crossfade (blocks of 256 paced in real time, nothing cached), the steady process load
// and the resident memory after its activation.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "params.h"
#include "plate_design.h"
#include "response_cache.h"
#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

struct Design {
    const char* name;
    std::vector<std::pair<clap_id, double>> values;
};

const Design DESIGNS[] = {
    {"classic steel", {}},
    {"small bright aluminium", {{P_MATERIAL, 1}, {P_LENGTH, 0.6}, {P_WIDTH, 0.4}, {P_THICKNESS, 1.5}, {P_BRIGHTNESS, 85}}},
    {"tight brass", {{P_MATERIAL, 2}, {P_LENGTH, 1.0}, {P_WIDTH, 0.7}, {P_THICKNESS, 1.0}, {P_TENSION, 4000}}},
    {"gold foil", {{P_MATERIAL, 3}, {P_LENGTH, 0.6}, {P_WIDTH, 0.4}, {P_THICKNESS, 0.02}, {P_TENSION, 300}}},
    {"big dark steel sheet", {{P_LENGTH, 3}, {P_WIDTH, 2}, {P_THICKNESS, 0.5}, {P_BRIGHTNESS, 20}}},
    {"largest, thinnest gold", {{P_MATERIAL, 3}, {P_LENGTH, 3}, {P_WIDTH, 2}, {P_THICKNESS, 0.015}, {P_TENSION, 0}}},
    {"longest: gold 0.5 mm", {{P_MATERIAL, 3}}},
};

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double threadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void send(const clap_plugin_t* plugin, const Design& d, AudioBlock* b, InputEvents& ev) {
    for (auto [id, v] : d.values) ev.value(id, v);
    if (b)
        b->process.in_events = &ev.list;
    else
        EXT_PARAMS.flush(plugin, &ev.list, nullptr);
}

void fill(AudioBlock& b, long& t) {
    for (uint32_t i = 0; i < b.frames; ++i, ++t)
        b.in32(0)[i] = b.in32(1)[i] = float(0.3 * std::sin(2 * M_PI * 441 * t / 48000.0));
}

}  // namespace

int main() {
    FakeHost host;
    std::printf("designed plates at 48 kHz (mode budget %.0f)\n", tarnel::MODE_BUDGET);
    std::printf("  %-24s %9s %9s %8s %10s %12s %9s %9s\n", "plate", "modes", "of", "resp (s)", "cold (ms)", "change (ms)",
                "load (%)", "RSS (MB)");
    for (const Design& d : DESIGNS) {
        // Cold: nothing of this plate cached.
        tarnel::ResponseCache::shared().clear();
        const clap_plugin_t* plugin = createInstance(&host.host, STUDIO_EDITION);
        Plugin& p = rec(plugin);
        InputEvents setup;
        send(plugin, d, nullptr, setup);
        const tarnel::Plate plate = p.core.plate();
        const auto t0 = Clock::now();
        plugin->activate(plugin, 48000, 1, 256);
        const double cold = since(t0);
        const double rss = residentMB();
        const double seconds = p.core.responseSeconds();
        const size_t kept = tarnel::sharedModes(plate, 24000)->size();
        const double total = tarnel::modeBudget(plate, 24000).estimated;

        // Steady load on this plate.
        AudioBlock b(2, 2, 256);
        long t = 0;
        const int blocks = int(2 * 48000 / 256);
        const double c0 = threadCpu();
        for (int i = 0; i < blocks; ++i) {
            fill(b, t);
            plugin->process(plugin, &b.process);
        }
        const double load = 100 * (threadCpu() - c0) / (blocks * 256 / 48000.0);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);

        // A change from the classic plate to this one, in real time.
        double change = -1;
        if (!d.values.empty()) {
            tarnel::ResponseCache::shared().clear();
            const clap_plugin_t* live = createInstance(&host.host, STUDIO_EDITION);
            Plugin& q = rec(live);
            live->activate(live, 48000, 1, 256);
            tarnel::ResponseCache::shared().clear();  // the new plate's response is made, not found
            InputEvents ev;
            send(live, d, &b, ev);
            const auto t1 = Clock::now();
            for (int block = 0; block < 4000 && change < 0; ++block) {
                fill(b, t);
                live->process(live, &b.process);
                b.process.in_events = nullptr;
                if (q.core.engineForTests()->sw.fading()) change = since(t1);
                std::this_thread::sleep_until(t1 + std::chrono::microseconds(5333 * (block + 1)));
            }
            live->deactivate(live);
            live->destroy(live);
        }
        char changeText[32] = "-";
        if (change >= 0) std::snprintf(changeText, sizeof changeText, "%.1f", 1e3 * change);
        std::printf("  %-24s %9zu %9.0f %8.1f %10.1f %12s %9.3f %9.1f\n", d.name, kept, total, seconds, 1e3 * cold, changeText, load,
                    rss);
    }
    return 0;
}
