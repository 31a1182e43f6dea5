#pragma once

#include <algorithm>
#include <cmath>

// The plate's loss model, shared by the parameter texts, the synthesis, the decay
// worker and the editor's RT60 graph: loss(f) = thermo(f) + damper * sqrt(f / 500 Hz)
// + 11.8 * (f / 10 kHz)^2 in 1/s, and a mode's reverberation time is LN_1E6 / loss(f).
namespace tarnel::loss {

// Two decays closer than this sound the same: no new response is made for the
// difference, and the editor shows them as one.
inline constexpr double SAME_DECAY = 0.005;

// ln(10^6): turns an energy decay rate (1/s) into the time for a 60 dB drop.
inline constexpr double LN_1E6 = 13.815510557964275;

// Thermoelastic losses of the default plate at 125 Hz, 500 Hz and 4 kHz (1/s).
inline constexpr double THERMO_125 = 1.8944606724846877;
inline constexpr double THERMO_500 = 3.395907394176084;
inline constexpr double THERMO_4K = 3.582221657457707;

// High-frequency loss 11.8 * (f / 10 kHz)^2 at the same three frequencies (1/s).
inline constexpr double HF_125 = 0.0018437500000000003;
inline constexpr double HF_500 = 0.029500000000000005;
inline constexpr double HF_4K = 1.8880000000000003;

// The damper's share grows with sqrt(f / 500 Hz): its factor at 125 Hz and 4 kHz.
inline constexpr double DAMPER_AT_125 = 0.5;
inline constexpr double DAMPER_AT_4K = 2.8284271247461903;

// Decay times at 125 Hz and 4 kHz when the damper adds no loss.
inline constexpr double UNDAMPED_T125 = 7.285491925321834;
inline constexpr double UNDAMPED_T4K = 2.5255851450058153;

struct BandDecays {
    double t125;
    double t4k;
};

// The decay times at 125 Hz and 4 kHz for a decay of `seconds` at 500 Hz.
inline BandDecays bandDecays(double seconds) {
    const double a = LN_1E6 / seconds - THERMO_500 - HF_500;
    if (a > 0)
        return {LN_1E6 / (DAMPER_AT_125 * a + THERMO_125 + HF_125), LN_1E6 / (DAMPER_AT_4K * a + THERMO_4K + HF_4K)};
    return {UNDAMPED_T125, UNDAMPED_T4K};
}

}  // namespace tarnel::loss

#include "plate.h"
#include "plate_physics.h"

namespace tarnel::loss {

// (2 pi 500 Hz)^2
inline constexpr double OMEGA2_500 = 9869604.401089357;

// Thermoelastic loss at angular frequency squared `omega2` (1/s): a relaxation with
// time constant h^2/c that rises as omega^2 and levels off above about 118 Hz.
inline double thermo(const Plate& p, double omega2) {
    const double c = p.thermoDiff, h = p.thickness;
    return p.thermoDelta * omega2 * c / (2 * (c * c / (h * h) + omega2 * (h * h)));
}

// The classic plate's thermoelastic loss, the term a plate's physics scales.
inline double classicThermo(double omega2) { return thermo(Plate{}, omega2); }

// The energy decay rate X(f) of a mode at f Hz with the given damper term (1/s), whose
// plate loses `ratio` times the classic plate's physical loss at f (1 on the classic plate;
// physics::lossRatio).
inline double rate(const Plate& p, double damper, double f, double ratio) {
    const double x = f / 10000;
    const double w = 2 * M_PI * f;
    return p.hfLoss * (x * x) + damper * (f > 0 ? std::sqrt(f / 500) : 0.0) + classicThermo(w * w) * ratio;
}

// The same for the plate's own mode at f, for curves over frequency.
inline double rateAt(const Plate& p, double damper, double f) {
    return rate(p, damper, f, physics::lossRatioAt(p, f));
}

// The damper term that makes the decay time at 500 Hz equal `decay` seconds.
inline double damperFor(const Plate& p, double decay) {
    return std::max(0.0, LN_1E6 / decay - classicThermo(OMEGA2_500) * physics::lossRatioAt(p, 500) -
                             p.hfLoss * 0.05 * 0.05);
}

// What a decay setting gives on a plate at 500 Hz (seconds). Where the plate's own losses
// at 500 Hz already make it shorter than asked, the damper adds nothing and the plate
// decays as fast as it does by itself.
inline double decayAt500(const Plate& p, double seconds, double damper) {
    return damper > 0 || !(seconds > 0) ? seconds : LN_1E6 / rateAt(p, 0, 500);
}
inline double decayAt500(const Plate& p, double seconds) { return decayAt500(p, seconds, damperFor(p, seconds)); }

// The same, and what it gives at 125 Hz and 4 kHz.
struct PlateDecays {
    double t500, t125, t4k;
};
inline PlateDecays plateDecays(const Plate& p, double seconds) {
    const double d = damperFor(p, seconds);
    return {decayAt500(p, seconds, d), LN_1E6 / rateAt(p, d, 125), LN_1E6 / rateAt(p, d, 4000)};
}

}  // namespace tarnel::loss
