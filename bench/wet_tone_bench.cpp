// The reverb's tone stage alone (low cut, high cut, width, ducking): nanoseconds per
// stereo frame at 48 kHz, at its neutral settings (left out), steady with every control
// on, and with the controls moving every 64 frames as automation and modulation move them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "wet_tone.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr double RATE = 48000;
constexpr int BLOCK = 256, BLOCKS = 4000;  // about 21 s of audio
constexpr int SOURCE = 48000;              // a second of input, played round

// The fastest of three passes (the least disturbed), in ns per stereo frame.
double nsPerFrame(bool moving, const tarnel::WetToneSettings& base) {
    std::vector<double> srcL(SOURCE), srcR(SOURCE);
    std::vector<float> srcDry(SOURCE);
    for (int t = 0; t < SOURCE; ++t) {
        srcL[size_t(t)] = std::sin(0.01 * t);
        srcR[size_t(t)] = std::cos(0.013 * t);
        srcDry[size_t(t)] = float(0.3 * std::sin(0.05 * t));
    }
    tarnel::WetTone tone;
    tone.configure(RATE, base);
    std::vector<double> l(BLOCK), r(BLOCK);
    double sink = 0, best = 1e30;
    for (int pass = 0; pass < 3; ++pass) {
        const auto t0 = Clock::now();
        long t = 0;
        for (int b = 0; b < BLOCKS; ++b, t += BLOCK) {
            const size_t at = size_t(t % (SOURCE - BLOCK));
            std::copy_n(&srcL[at], BLOCK, l.data());
            std::copy_n(&srcR[at], BLOCK, r.data());
            for (int q = 0; q < BLOCK; q += 64) {
                tarnel::WetToneSettings s = base;
                if (moving) {
                    const double phase = double(t + q) / RATE;
                    s.lowCutHz = 100 + 80 * std::sin(phase);
                    s.highCutHz = 6000 + 3000 * std::sin(1.3 * phase);
                    s.widthPercent = 100 + 40 * std::sin(0.7 * phase);
                    s.duckDb = 12 + 6 * std::sin(0.3 * phase);
                }
                tone.process(&l[size_t(q)], &r[size_t(q)], &srcDry[at + size_t(q)], &srcDry[at + size_t(q)], 64, s);
            }
            sink += l[0] + r[BLOCK - 1];
        }
        best = std::min(best, 1e9 * std::chrono::duration<double>(Clock::now() - t0).count() / (double(BLOCKS) * BLOCK));
    }
    if (sink == 12345.0) std::printf(" ");
    return best;
}

}  // namespace

int main() {
    const tarnel::WetToneSettings on{200, 8000, 130, 12, -30, 300};
    std::printf("wet tone stage at 48 kHz, ns per stereo frame\n");
    std::printf("  neutral (left out)            %6.2f\n", nsPerFrame(false, {}));
    std::printf("  every control on, steady      %6.2f\n", nsPerFrame(false, on));
    std::printf("  every control moving          %6.2f\n", nsPerFrame(true, on));
    return 0;
}
