// Impulse-response synthesis time at an engine rate of 48 kHz, by phase, for the
// decays 1.0, 2.0 and 3.8 s. Each phase is timed by driving the job one unit per call.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ir_job.h"
#include "synth_kernels.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    tarnel::IRJob job;
    const auto s0 = Clock::now();
    job.setup(48000);
    std::printf("setup at 48 kHz: %.1f ms (%zu modes, N = %d)\n", 1e3 * seconds(Clock::now() - s0),
                job.modes.size(), job.fftSize);
    std::printf("vector kernels: %s\n\n",
                &tarnel::kernels::best() == &tarnel::kernels::generic() ? "generic" : "avx2+fma");
    std::printf("decay   whole run (best of %d)   head   spectrum  reorder  stages  finish   (ms)\n", repeats);
    for (double decay : {1.0, 2.0, 3.8}) {
        double best = 1e9;
        for (int r = 0; r < repeats; ++r) {
            job.start(decay);
            const auto t0 = Clock::now();
            job.work(9223372036854775807L);
            best = std::min(best, seconds(Clock::now() - t0));
        }
        double phase[6] = {};
        job.start(decay);
        while (job.state != tarnel::IRJob::Done) {
            const int s = job.state;
            const auto t0 = Clock::now();
            job.work(1);
            phase[s] += seconds(Clock::now() - t0);
        }
        std::printf("%4.1f s  %10.1f ms          ", decay, 1e3 * best);
        for (int s = 1; s <= 5; ++s) std::printf(" %7.1f", 1e3 * phase[s]);
        std::printf("\n");
    }
    return 0;
}
