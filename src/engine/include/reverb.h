#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "fft.h"
#include "ir_set.h"
#include "ir_switch.h"
#include "plate.h"
#include "setting.h"
#include "tail_tier.h"

namespace tarnel {

// The high-pass corner per bass-cut step, Hz.
inline constexpr double BASSCUT[4] = {20, 100, 200, 400};

// The one-pole coefficient of a bass-cut step's high-pass at an engine rate.
inline double bassCutCoef(int step, double rate) { return std::exp(-2 * M_PI * BASSCUT[step] / rate); }

// The real-time engine: zero-latency partitioned convolution with the plate's stereo IR
// (256 direct taps, 31 short partitions of 256, then the tail tiers' partitions of 4096 and
// 16384), two shared IR sets with a click-free switch, pre-delay, bass cut, mix and
// output, and a rate reduction for host rates of 88 kHz and above. Everything is sized
// when it is built; processing never allocates.
class Reverb {
public:
    static constexpr int32_t CYCLE_BLOCKS = 16;  // blocks of the first tail tier's cycle
    // The highest host rate the engine is made for: the rate reduction divides by at most
    // 16 and runs the plate at 88 kHz at most. Above it every size grows with the rate,
    // out of bounds soon enough (at 1e20 Hz the pre-delay line alone would be 6e18
    // bytes), so activation refuses it.
    static constexpr double MAX_HOST_RATE = 16 * 88000.0;
    // Whether the engine can be built for a host rate: finite, positive, at most the above.
    static bool usableRate(double hostRate) { return hostRate > 0 && hostRate <= MAX_HOST_RATE; }

    // Convolution working state.
    Fft shortFft, shortHalfFft;  // 512 points; 256 for the input's transform over pairs
    std::vector<float> directHist;  // 512: every sample at directPos and directPos + 256
    int32_t directPos = 0;
    std::vector<float> shortIn;     // 512: previous block, current block
    int32_t blockPos = 0;           // samples into the current 256-sample block
    int32_t cycleStep = 0;          // blocks into the current cycle of 16
    // Ring of 31 short input spectra. The input is real: bins 0 .. 256 are kept.
    static constexpr int32_t SHORT_FDL_BINS = SHORT_FFT / 2 + 1;
    std::vector<cfloat> shortFdl;
    int32_t shortFdlPos = 0;        // newest slot; the ring runs backwards
    std::vector<cfloat> shortAcc[2];
    std::vector<cfloat> shortWork;
    std::vector<float> shortOut[2][2];  // [set][channel]: played during the current block
    // The tiers that hold part of the response (tailTiers of them, the first ones).
    TailTier tails[TAIL_TIERS];
    int32_t tailTiers = 0;

    // The two IR sets (shared, read-only, made off the audio thread: the cache, the worker)
    // and the switch between them.
    IrSwitch sw;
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

    // Pre-delay, bass cut, output.
    std::vector<float> preDelayLine;
    int32_t preDelayPos = 0;
    double preDelayNow = 0, preDelayTarget = 0;
    double bassY[2] = {}, bassX[2] = {};
    double bassCoef = 0;
    int32_t bassStep = 0;
    WetTone tone;  // Studio's cuts, width and ducking, at the host rate
    double mixNow = -1, gainNow = -1;
    // Brightness tilt on the wet output: a shelf above TILT_CORNER_HZ whose gain follows
    // the setting's tilt per sample. At 0 dB it is left out, so the output is untouched.
    static constexpr double TILT_CORNER_HZ = 2500;
    double tiltGain = 1, tiltNow = 1, tiltCoef = 0;
    double glideCoef = 0;  // the 20 ms glide of mix, output and tilt, per host sample
    // The last output and tilt settings and the gains they gave (worked out again only
    // when they change: the host may move them every few samples).
    double outputSeen = NAN, gainSeen = 1, tiltSeen = 0;
    double tiltLow[2] = {};
    // Nothing but silence has entered the wet path since its history was last cleared
    // (activation, a reset, parking): every buffer is silent, and so is any set's output.
    bool historySilent = true;

    // Construction at activation, on the main thread.
    // Rates, filter, every buffer and table, for a host rate, responses of up to `seconds`
    // and pre-delays of up to `preDelaySeconds`; no IR yet.
    void configure(double sampleRate, double seconds = 8, double preDelaySeconds = 0.25);
    // The plate decay (seconds) a decay parameter value gives: held within 1 .. 3.8, 2.4
    // for a value that is not a number.
    static double plateDecay(double decay);
    // The rate the engine runs at for a host rate (a divisor of it, at most 88 kHz).
    static double engineRate(double hostRate);
    // Takes the IR for a decay parameter (seconds) and a plate from the process's
    // response cache, synthesised on `threads` threads if missing, and installs it in
    // both sets.
    void synthesiseFirst(double decay, int threads = 1, const Plate& plate = Plate{});
    // configure() and synthesiseFirst() in one: the engine's buffers are made (and first
    // touched) on a thread of their own while the response is found or synthesised.
    void configureAndSynthesise(double sampleRate, double decay, int threads, const Plate& plate = Plate{},
                                double seconds = 8, double preDelaySeconds = 0.25);
    // Partitions a given IR (irLen samples) and installs it in both sets.
    void installFirst(const std::vector<float>& left, const std::vector<float>& right, double decay);
    // Installs a set in both slots: it is heard from the next sample.
    void install(IRSetPtr set, double decay, const Plate& plate = Plate{});
    // Whether a set fits this engine: made for its rate, exactly its response length.
    bool fits(const IRSet& set) const;
    // Whether the engine can play a set: no longer than its response length (a shorter set
    // is heard as itself).
    bool holds(const IRSet& set) const;
    // [audio-thread] The length (s) of the longest set heard or coming in.
    double responseSeconds() const;

    // [audio-thread] One engine sample of the wet path.
    void wetStep(double x, double& outL, double& outR);
    // [audio-thread] The same for m samples that stay within one 256-sample block, the
    // direct taps computed for all of them at once (the same result to float rounding).
    void wetRun(const double* x, int32_t m, double* outL, double* outR);
    // [audio-thread] One host block: background work (unless `takesPending` is false: the
    // owner then calls takePending itself), targets, then the samples.
    void process(const float* in, const float* in2, float* outL, float* outR, int n, const Setting& setting,
                 bool takesPending = true);
    // [audio-thread] A pending set is heard at once over a silent history, or installed for
    // the crossfade once no switch is under way.
    void takePending() {
        if (!installPendingWhileSilent()) installPending();
    }
    // [audio-thread] Forgets the signal history; the IR sets and any switch stay.
    void clearHistory();
    // [audio-thread] While the history is silent, a switch under way ends at once on its
    // incoming set: both sets would play silence until then.
    void finishSwitchWhileSilent();
    // [audio-thread] While the history is silent, a pending set is heard at once, without
    // a crossfade: nothing is sounding to fade from. Any switch under way is dropped.
    // Answers whether it installed one.
    bool installPendingWhileSilent();
    // [audio-thread] The set just exchanged into the pending slot is made for `made`.
    void markPending(const ResponseKey& made) { sw.markPending(made); }

    // Engine busy: a new IR still to fade in.
    bool busy() const { return sw.busy(); }

private:
    // Only a heard set runs its direct taps and short partitions: they keep no state of
    // their own, so the incoming set needs them from the crossfade's start on. Its tail
    // tiers run from its install on (IrSwitch::isPrepared).
    bool isHeard(int s) const { return sw.isHeard(s); }
    bool isPrepared(int s) const { return sw.isPrepared(s); }
    float preDelayStep(double x);
    void afterDirect(const float* v, const float* const dl[2], const float* const dr[2], int32_t m, double* outL,
                     double* outR);
    void blockEnd();
    bool incomingReady() const;
    void designFilter(int32_t m);
    void installPending();
    void takeTargets(const Setting& setting, double& mix, double& gain);
    void tilt(double* wL, double* wR, int m, double glide);
    void rateConvertedStep(double x, double& wL, double& wR);
};

}  // namespace tarnel
