// tarnel-render's speed: a 60-second stereo 48 kHz input rendered through the plug-in
// (tail included), activation excluded, as a multiple of real time.
#include <chrono>
#include <cstdio>
#include <random>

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
    return 0;
}
