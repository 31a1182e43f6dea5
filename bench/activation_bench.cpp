// What instances cost the host's main thread and memory, measured in a fresh process:
// the first activation (nothing cached; also the median of fifteen fresh processes), a
// second instance with the same rate and decay, sixteen instances activated one after
// another, and the resident memory each adds. Tarnel 9 by default; with an argument,
// Studio at its classic plate (`studio`), at the longest-ringing design the ranges allow
// (`longest`: gold 0.5 mm, a 20-second response) or at the largest (`largest`: gold foil
// 3 m x 2 m x 15 um).
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <string>
#include <fstream>
#include <vector>

#include "params.h"
#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return 1e3 * std::chrono::duration<double>(Clock::now() - t0).count(); }

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct Setup {
    const char* name;
    bool studio;
    std::vector<std::pair<clap_id, double>> values;
};
const Setup SETUPS[] = {
    {"classic", false, {}},
    {"studio", true, {}},
    {"longest", true, {{P_MATERIAL, 3}}},
    {"largest", true, {{P_MATERIAL, 3}, {P_LENGTH, 3}, {P_WIDTH, 2}, {P_THICKNESS, 0.015}, {P_TENSION, 0}}},
};
const Setup* setup = &SETUPS[0];

const clap_plugin_t* newInstance(FakeHost& host, double decay) {
    const clap_plugin_t* plugin = createInstance(&host.host, setup->studio ? STUDIO_EDITION : CLASSIC_EDITION);
    InputEvents ev;
    ev.value(P_DECAY, decay);
    for (auto [id, v] : setup->values) ev.value(id, v);
    EXT_PARAMS.flush(plugin, &ev.list, nullptr);
    return plugin;
}

// The first activation in a process of its own, `runs` times: one process's figure is
// at the mercy of whatever else the machine does at that moment.
std::vector<double> coldInFreshProcesses(const char* self, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const std::string command = std::string("'") + self + "' " + setup->name + " --cold-once";
        FILE* child = popen(command.c_str(), "r");
        double v = 0;
        if (child && std::fscanf(child, "%lf", &v) == 1) ms.push_back(v);
        if (child) pclose(child);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Setup& s : SETUPS)
        if (argc > 1 && std::string(argv[1]) == s.name) setup = &s;
    if (argc > 2 && std::string(argv[2]) == "--cold-once") {
        FakeHost host;
        const auto t0 = Clock::now();
        const clap_plugin_t* plugin = newInstance(host, 1.0);
        plugin->activate(plugin, 48000, 1, 256);
        std::printf("%.3f\n", msSince(t0));
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        return 0;
    }
    const std::vector<double> colds = coldInFreshProcesses(argv[0], 15);

    FakeHost host;
    std::vector<const clap_plugin_t*> live;
    const double rss0 = residentMB();

    auto t0 = Clock::now();
    live.push_back(newInstance(host, 1.0));
    live.back()->activate(live.back(), 48000, 1, 256);
    const double cold = msSince(t0);
    const double rss1 = residentMB();

    t0 = Clock::now();
    live.push_back(newInstance(host, 1.0));
    live.back()->activate(live.back(), 48000, 1, 256);
    const double warm = msSince(t0);

    t0 = Clock::now();
    for (int i = 2; i < 16; ++i) {
        live.push_back(newInstance(host, 1.0));
        live.back()->activate(live.back(), 48000, 1, 256);
    }
    const double sixteen = cold + warm + msSince(t0);
    const double rss16 = residentMB();

    // Re-activating an instance (a host changing its block size), warm.
    t0 = Clock::now();
    live[0]->deactivate(live[0]);
    live[0]->activate(live[0], 48000, 1, 512);
    const double again = msSince(t0);

    std::printf("activation at 48 kHz, decay 1.0 s, %ld threads (%s)\n", sysconf(_SC_NPROCESSORS_ONLN), setup->name);
    std::printf("  cold (first instance in the process)   %7.1f ms\n", cold);
    if (!colds.empty())
        std::printf("  cold, %zu fresh processes: median %.1f ms (%.1f .. %.1f)\n", colds.size(), colds[colds.size() / 2],
                    colds.front(), colds.back());
    std::printf("  warm (second instance, same response)  %7.1f ms\n", warm);
    std::printf("  re-activation of an instance           %7.1f ms\n", again);
    std::printf("  16 instances one after another         %7.1f ms\n", sixteen);
    std::printf("\nresident memory\n");
    std::printf("  first active instance (with the shared response)  %6.1f MB\n", rss1 - rss0);
    std::printf("  each further active instance                      %6.1f MB\n", (rss16 - rss1) / 15);
    for (const clap_plugin_t* p : live) {
        p->deactivate(p);
        p->destroy(p);
    }
    return 0;
}
