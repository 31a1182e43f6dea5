#pragma once

// What shapes the reverb after the plate: a low cut and a high cut (12 dB per octave
// each), the stereo width and ducking under the dry input. Every control glides (20 ms)
// so that automation neither zips nor clicks; the filters' coefficients and the duck's
// gain are worked out every CONTROL_FRAMES frames and the gain runs linearly between.
// At the neutral settings (20 Hz, 20 kHz, 100 %, 0 dB) once settled the stage is left out
// and the wet signal passes untouched, bit for bit.
#include <cstdint>

namespace tarnel {

struct WetToneSettings {
    double lowCutHz = 20;          // 20 .. 1000; 20: off
    double highCutHz = 20000;      // 1000 .. 20000; 20000: off
    double widthPercent = 100;     // 0 mono .. 100 as the pickups are .. 150
    double duckDb = 0;             // 0 .. 24; 0: off
    double duckThresholdDb = -30;  // dBFS of the dry input's RMS over 10 ms
    double duckReleaseMs = 300;    // 20 .. 2000
};

class WetTone {
public:
    static constexpr int32_t CONTROL_FRAMES = 16;
    static constexpr double LOW_CUT_OFF = 20, HIGH_CUT_OFF = 20000, WIDTH_NEUTRAL = 100;

    // [main-thread] For a rate; every state cleared, the controls at the settings.
    void configure(double rate, const WetToneSettings& settings = {});
    // [audio-thread] Silence in every state (the controls stay where they are).
    void clear();
    // [audio-thread] The controls at `settings` at once, without a glide (nothing sounds yet).
    void jump(const WetToneSettings& settings);
    // [audio-thread] n frames of the wet signal in place, ducked under the dry input (its
    // two channels averaged; dryR may equal dryL), towards `target`.
    void process(double* wetL, double* wetR, const float* dryL, const float* dryR, int32_t n,
                 const WetToneSettings& target);

private:
    // A two-pole state-variable filter (the trapezoidal form), Butterworth damping.
    struct Svf {
        double s1[2] = {}, s2[2] = {};
        double g = 0, a1 = 0, a2 = 0, a3 = 0;
        void tune(double g);
        // One channel's sample: the low-pass and high-pass outputs.
        void step(int c, double x, double& low, double& high);
    };

    void control(const WetToneSettings& target);  // once per control block
    // One cut on both channels, its output weighed in by `share` (0: the input as it is).
    static void cut(Svf& f, bool highPass, double share, double& l, double& r);
    bool settledNeutral(const WetToneSettings& target) const;

    double rate_ = 48000;
    double glide_ = 0;       // per control block, towards the targets
    double envelope_ = 0;    // per sample, the dry input's mean square (10 ms)
    double attack_ = 0;      // per control block
    WetToneSettings now_;    // the gliding controls
    Svf lowCut_, highCut_;
    bool lowOn_ = false, highOn_ = false;
    // What runs linearly over a control block, from `at` by `step` per frame: the share of
    // each filter's output (a cut leaving its off position fades in over its first quarter
    // octave, so that its cold start is not heard), the side's scale and the level
    // compensation.
    struct Ramp {
        double at = 0, step = 0, next = 0;
        void to(double value) {
            next = value;
            step = (value - at) / CONTROL_FRAMES;
        }
        double now(int32_t phase) const { return at + step * phase; }
        void land() {
            at = next;
            step = 0;
        }
    };
    Ramp lowShare_, highShare_, side_, sideGain_;
    double meanSquare_ = 0;
    double duckGain_ = 1, duckNext_ = 1;  // the gain at the control block's start and end
    double duckStep_ = 0;                 // its step per frame between them
    int32_t phase_ = 0;                   // frames into the control block
};

}  // namespace tarnel
