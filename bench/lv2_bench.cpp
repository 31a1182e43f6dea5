// The LV2 instance's process load beside the CLAP instance's, for the same input, at
// 48 kHz with blocks of 256 (best of five tries of 10 s of audio each, alternating).
#include <chrono>
#include <cmath>
#include <cstdio>

#include "lv2_host.h"
#include "test_host.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double RATE = 48000;
constexpr uint32_t BLOCK = 256;
constexpr long BLOCKS = long(10 * RATE / BLOCK);

float input(long t) { return float(0.3 * std::sin(2 * M_PI * 441 * double(t) / RATE)); }

double clapLoad() {
    testhost::Library lib;
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    inst.plugin->activate(inst.plugin, RATE, 1, BLOCK);
    inst.plugin->start_processing(inst.plugin);
    testhost::AudioBlock b(2, 2, BLOCK);
    double seconds = 0;
    for (long k = 0; k < BLOCKS; ++k) {
        for (uint32_t i = 0; i < BLOCK; ++i) b.in32(0)[i] = b.in32(1)[i] = input(k * BLOCK + i);
        const auto t0 = Clock::now();
        inst.plugin->process(inst.plugin, &b.process);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    return seconds / (BLOCKS * BLOCK / RATE);
}

double lv2Load(lv2host::World& w) {
    lv2host::Plugin p(w, RATE, BLOCK);
    p.activate();
    double seconds = 0;
    for (long k = 0; k < BLOCKS; ++k) {
        for (uint32_t i = 0; i < BLOCK; ++i) p.in[0][i] = p.in[1][i] = input(k * BLOCK + i);
        const auto t0 = Clock::now();
        p.run(BLOCK);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return seconds / (BLOCKS * BLOCK / RATE);
}

}  // namespace

int main() {
    lv2host::World world;
    double clap = 1e9, lv2 = 1e9;
    for (int i = 0; i < 5; ++i) {
        clap = std::min(clap, clapLoad());
        lv2 = std::min(lv2, lv2Load(world));
    }
    std::printf("process load at 48 kHz, block 256, %% of one core (best of 5 tries of 10 s)\n");
    std::printf("  CLAP  %.3f\n  LV2   %.3f\n  LV2 / CLAP  %.3f\n", 100 * clap, 100 * lv2, lv2 / clap);
    return 0;
}
