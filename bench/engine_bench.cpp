// Engine load at 48 kHz as a percentage of one core, for host blocks of 64, 256 and
// 1024 samples: steady state, and through switches (two IR sets live); zita-convolver
// with the same 8-second stereo response as the peer, in the same run. Load is the
// process's CPU time (all threads) over the audio's duration.
#include <zita-convolver.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "ir_job.h"
#include "response_cache.h"
#include "reverb.h"

namespace {

constexpr double RATE = 48000;
constexpr double SECONDS = 4;  // per try; each figure is the best of TRIES
constexpr int TRIES = 5;

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

std::vector<float> noise(size_t n) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> d(-0.1f, 0.1f);
    std::vector<float> v(n);
    for (float& x : v) x = d(gen);
    return v;
}

// Keeps one switch after another under way: whenever the engine can take a new set it
// gets the other of two, so that two sets run nearly all the time, catching up included.
struct SwitchFeeder {
    tarnel::IRSetPtr sets[2];
    int next = 0;
    void feed(tarnel::Reverb& e) {
        if (e.busy()) return;
        e.sw.pendingSet = sets[next];
        e.markPending({2.0, {}});
        next ^= 1;
    }
};

double engineLoad(tarnel::Reverb& e, int block, SwitchFeeder* feeder) {
    const tarnel::Setting s = {0.357, 0.3, 0.5, 0, 0};
    const std::vector<float> in = noise(size_t(block));
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    const long blocks = long(SECONDS * RATE / block);
    auto run = [&] {
        if (feeder) feeder->feed(e);
        e.process(in.data(), nullptr, l.data(), r.data(), block, s);
    };
    for (int i = 0; i < 200; ++i) run();
    double load = 1e9;
    for (int t = 0; t < TRIES; ++t) {
        const double t0 = cpuSeconds();
        for (long i = 0; i < blocks; ++i) run();
        load = std::min(load, (cpuSeconds() - t0) / (blocks * block / RATE));
    }
    while (e.busy()) e.process(in.data(), nullptr, l.data(), r.data(), block, s);
    return 100 * load;
}

double zitaLoad(std::vector<float>& irL, std::vector<float>& irR, int block) {
    Convproc conv;
    conv.set_options(Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
    if (conv.configure(1, 2, uint32_t(irL.size()), uint32_t(block), uint32_t(block), Convproc::MAXPART, 1.0f)) return -1;
    conv.impdata_create(0, 0, 1, irL.data(), 0, int32_t(irL.size()));
    conv.impdata_create(0, 1, 1, irR.data(), 0, int32_t(irR.size()));
    conv.start_process(0, SCHED_OTHER);
    const std::vector<float> in = noise(size_t(block));
    const long blocks = long(SECONDS * RATE / block);
    float sink = 0;
    auto run = [&](long count) {
        for (long i = 0; i < count; ++i) {
            std::copy(in.begin(), in.end(), conv.inpdata(0));
            conv.process(true);
            sink += conv.outdata(0)[0] + conv.outdata(1)[block - 1];
        }
    };
    run(200);
    double load = 1e9;
    for (int t = 0; t < TRIES; ++t) {
        const double t0 = cpuSeconds();
        run(blocks);
        load = std::min(load, (cpuSeconds() - t0) / (blocks * block / RATE));
    }
    conv.stop_process();
    conv.cleanup();
    if (sink == 12345.0f) std::printf(" ");
    return 100 * load;
}

}  // namespace

int main() {
    tarnel::Reverb e;
    e.configure(RATE);
    e.synthesiseFirst(2.0);
    // The same response, in time, for the peer.
    tarnel::IRJob job;
    job.setup(RATE);
    job.start(2.0);
    job.work(9223372036854775807L);

    SwitchFeeder feeder{{e.sw.sets[0], tarnel::ResponseCache::shared().get(RATE, 2.5)}};
    std::printf("load at 48 kHz, %% of one core (best of %d tries of %g s of audio)\n\n", TRIES, SECONDS);
    std::printf("block   tarnel steady   tarnel two sets   zita-convolver\n");
    for (int block : {64, 256, 1024}) {
        const double steady = engineLoad(e, block, nullptr);
        const double two = engineLoad(e, block, &feeder);
        const double zita = zitaLoad(job.outL, job.outR, block);
        std::printf("%5d   %12.3f   %15.3f   %14.3f\n", block, steady, two, zita);
    }
    return 0;
}
