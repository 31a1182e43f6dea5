#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "big_buffer.h"
#include "fft.h"
#include "parallel.h"
#include "plate.h"
#include "synth_kernels.h"

namespace tarnel {

// The budgeted synthesis of the plate's stereo impulse response. `setup` sizes
// everything for a rate; each run then goes through the phases below in `work`.
struct IRJob {
    enum Phase : int32_t { Idle = 0, Head = 1, Spectrum = 2, Reorder = 3, Stages = 4, Finish = 5, Done = 6 };

    int32_t state = Idle;
    int32_t index = 0;  // mode (Head, Spectrum) or transform stage (Stages)
    int32_t pos = 0;    // butterfly within the stage (Stages)
    double decay = 2.0;
    double damper = 0;
    double rate = 48000;
    int32_t fftSize = 0;
    int32_t headLen = 0;
    int32_t irLen = 0;
    Fft fft;
    BigVec<cfloat> spectrum;           // left in the real part, right in the imaginary part
    BigVec<double> nodes;              // the spectrum's node sums (see synth_kernels.h)
    kernels::GridTables grid;
    std::vector<double> headL, headR;  // the first 120 ms, summed mode by mode
    std::vector<float> groupL, groupR;  // the current group of modes' head (synth_kernels.h)
    std::vector<float> outL, outR;     // the finished response (unless packed)
    // Set by setup(rate, true): the finished response is left in `spectrum` instead, as
    // left + i*right per sample (the first irLen entries), and outL/outR stay empty.
    bool packed = false;
    std::vector<Mode> modes;
    // Plates with at most this many modes have their head summed in double (small,
    // stiff plates: a few hundred modes); the classic plate's 23 362 in float groups.
    static constexpr size_t SPARSE_MODES = 4096;
    Plate plate;
    double seconds = 8;   // the response's length (setup)
    double loudness = 1;  // the factor on its energy normalisation (start; response_rules.h)
    double gain = 1.0;

    // Prepares the job for `rate` Hz and a response of `length` seconds; leaves it idle.
    void setup(double sampleRate, bool packedOutput = false, double length = 8);

    // Starts a run for a decay of `decaySeconds` at 500 Hz: sets the decay, its damper term
    // and the loudness factor, and clears the accumulators.
    void start(double decaySeconds);

    // Advances by about `budget` units (a started unit is always finished); true when done.
    bool work(long budget);

    // Runs a started job to the end on `threads` threads (the caller's among them), with
    // the same result, bit for bit, as work() with an unlimited budget: the head and
    // slices of the spectrum run side by side, and every bin still sums its modes in
    // mode order; the transform's butterflies are shared out stage by stage. A raised
    // `stop` ends the run early (within one task), leaving the job unfinished.
    void workParallel(int threads, const std::atomic<bool>* stop = nullptr, TaskPool* pool = nullptr);

private:
    // The spectral band (lo, hi) and, when `full`, the closed form of mode i; false when
    // the band has no bin below Nyquist.
    bool spectrumMode(int32_t i, kernels::SpectrumMode& m, bool full = true) const;
    // Adds the node sums of every block to the spectrum's bins.
    void interpolateNodes(int32_t fromBlock, int32_t toBlock);
    void headMode(int32_t i);
    void stagesParallel(int threads, TaskPool* pool);
    bool runHead(long& budget);
    bool runSpectrum(long& budget);
    bool runReorder(long& budget);
    bool runStages(long& budget);
    void runFinish(long& budget);
};

}  // namespace tarnel
