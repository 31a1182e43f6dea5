// tarnel-render's speed: a 60-second stereo 48 kHz input rendered through the plug-in
// (tail included), activation excluded, as a multiple of real time; then the same render
// with decay changes (offline, each settled within its block), and with a decay ramp.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "render/plugin_host.h"
#include "render/render.h"

using Clock = std::chrono::steady_clock;

int main() {
    Audio in;
    in.rate = 48000;
    in.channels = 2;
    in.samples.resize(size_t(60 * 48000) * 2);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-0.3f, 0.3f);
    for (float& v : in.samples) v = d(gen);

    PluginHost host(TARNEL_DEFAULT_CLAP);
    const clap_plugin_t* p = host.plugin();
    double activation = 1e9, whole = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto t0 = Clock::now();
        p->activate(p, 48000, 1, 256);
        activation = std::min(activation, std::chrono::duration<double>(Clock::now() - t0).count());
        p->deactivate(p);
        t0 = Clock::now();
        const Audio out = render(host, in, 256, false);
        whole = std::min(whole, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const double audio = 60.0 + 8.1;  // input and tail
    const double processing = whole - activation;
    std::printf("60 s stereo at 48 kHz, blocks of 256: %.2f s with activation, %.2f s without\n", whole, processing);
    std::printf("speed: %.0f x real time (activation excluded)\n", audio / processing);

    // Ten changes to decays not synthesised before, one every 6 s.
    std::vector<ParamChange> changes;
    for (int i = 0; i < 10; ++i) changes.push_back({3.0 + 6.0 * i, 0, 1.05 + 0.27 * i, {}});
    auto t0 = Clock::now();
    render(host, in, 256, false, changes);
    const double withChanges = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("with 10 decay changes (uncached): %.2f s, %.0f ms a change beyond the plain render\n", withChanges,
                1000 * (withChanges - whole) / 10);

    // A ramp from 1.3 to 3.3 s over 10 s, an event every block (1875 events).
    changes.clear();
    for (int b = 0; b < 1875; ++b) changes.push_back({20.0 + b * 256 / 48000.0, 0, 1.3 + 2.0 * b / 1874.0, {}});
    t0 = Clock::now();
    render(host, in, 256, false, changes);
    const double withRamp = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("with a 10-s decay ramp (an event every block): %.2f s\n", withRamp);
    return 0;
}
