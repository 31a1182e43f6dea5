#pragma once

#include <cstdint>
#include <vector>

#include "fft.h"
#include "ir_set.h"
#include "long_plan.h"
#include "setting.h"

namespace tarnel {

// The high-pass corner per bass-cut step, Hz.
inline constexpr double BASSCUT[4] = {20, 100, 200, 400};

// The real-time engine: zero-latency partitioned convolution with the plate's stereo IR
// (256 direct taps, 31 short partitions of 256, long partitions of 4096), two shared IR
// sets with a click-free switch, pre-delay, bass cut, mix and output, and a rate reduction for
// host rates of 88 kHz and above. Everything is sized when it is built; processing
// never allocates.
class Reverb {
public:
    // Transforms.
    Fft shortFft, longFft;
    int32_t longFdlLen = 0;

    // Convolution working state.
    std::vector<float> directHist;  // 512: every sample at directPos and directPos + 256
    int32_t directPos = 0;
    std::vector<float> shortIn;     // 512: previous block, current block
    std::vector<float> longIn;      // 8192: previous cycle, current cycle
    int32_t blockPos = 0;           // samples into the current 256-sample block
    int32_t longStep = 0;           // blocks into the current long cycle of 16
    std::vector<cfloat> shortFdl;   // ring of 31 short input spectra
    // Ring of longFdlLen long input spectra. The input is real, so its spectrum is
    // Hermitian: bins 0 .. 4096 are kept and the rest follow as conjugates.
    BigVec<cfloat> longFdl;
    int32_t shortFdlPos = 0, longFdlPos = 0;  // newest slot; the rings run backwards
    std::vector<cfloat> shortAcc[2], longAcc[2];
    std::vector<cfloat> shortWork;
    // The long tier's transforms run in pieces through the next cycle (longPlan): the
    // window being gathered (bit-reversed, filled block by block), the window of the
    // cycle that ended (being transformed), and each set's inverse.
    std::vector<cfloat> longLoad, longFwd, longInv[2];
    LongPlan longPlan;
    std::vector<float> shortOut[2][2];     // [set][channel]: played during the current block
    std::vector<float> longOutPlay[2][2];  // played during the current long cycle
    std::vector<float> longOutNext[2][2];  // prepared for the next long cycle

    // IR sets: shared, read-only, made off the audio thread (the cache, the worker).
    IRSetPtr sets[2];
    bool setLive[2] = {false, false};
    int32_t irLen = 0;  // the response length at the engine rate

    // Rates and rate conversion.
    double hostRate = 0;
    double rate = 0;
    int32_t factor = 1;
    int32_t phase = 0;
    int32_t interpFactor = 1;
    int32_t firLen = 0;
    int32_t firTaps = 0;
    std::vector<double> fir;
    std::vector<double> decimHist;                // 2 x firLen
    std::vector<double> interpHistL, interpHistR;  // 2 x firTaps
    int32_t decimPos = 0, interpPos = 0;
    double upL[16] = {}, upR[16] = {};

    // IR switching.
    int32_t activeSet = 0;
    bool fading = false;
    int32_t fadeWait = 0;  // long-cycle ends still to pass before the crossfade
    int32_t fadeLen = 0;
    int32_t fadePos = 0;
    double activeDecay = 0, incomingDecay = 0;
    // A finished set waiting for the current switch to end. Once installed, this slot
    // holds the set it replaced, until the owner swaps it out (the audio thread never
    // drops the last reference to a set).
    IRSetPtr pendingSet;
    double pendingDecay = 0;
    bool pending = false;

    // Pre-delay, bass cut, output.
    std::vector<float> preDelayLine;
    int32_t preDelayPos = 0;
    double preDelayNow = 0, preDelayTarget = 0;
    double bassY[2] = {}, bassX[2] = {};
    double bassCoef = 0;
    int32_t bassStep = 0;
    double mixNow = -1, gainNow = -1;

    // Construction at activation, on the main thread.
    // Rates, filter, every buffer and table, for a host rate; no IR yet.
    void configure(double sampleRate);
    // Takes the IR for a decay parameter (seconds) from the process's response cache,
    // synthesised on `threads` threads if missing, and installs it in both sets.
    void synthesiseFirst(double decay, int threads = 1);
    // Partitions a given IR (irLen samples) and installs it in both sets.
    void installFirst(const std::vector<float>& left, const std::vector<float>& right, double decay);
    // Installs a set in both slots: it is heard from the next sample.
    void install(IRSetPtr set, double decay);
    // Whether a set fits this engine (made for its rate).
    bool fits(const IRSet& set) const;

    // [audio-thread] One engine sample of the wet path.
    void wetStep(double x, double& outL, double& outR);
    // [audio-thread] One host block: background work, targets, then the samples.
    void process(const float* in, const float* in2, float* outL, float* outR, int n, const Setting& setting);
    // [audio-thread] Forgets the signal history; the IR sets and any switch stay.
    void clearHistory();

    // Engine busy: a new IR still to fade in.
    bool busy() const { return pending || fading || fadeWait != 0; }

private:
    void blockEnd(const bool processed[2]);
    void runLongTasks(const bool processed[2]);
    void runSetTask(int s, const LongTask& t);
    void longProducts(int s, int32_t from, int32_t to);
    void designFilter(int32_t m);
    void installPending();
    void takeTargets(const Setting& setting, double& mix, double& gain);
    void rateConvertedStep(double x, double& wL, double& wR);
};

}  // namespace tarnel
