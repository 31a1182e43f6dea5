#pragma once

// The plate's loss model, shared by the parameter texts, the synthesis, the decay
// worker and the editor's RT60 graph: loss(f) = thermo(f) + damper * sqrt(f / 500 Hz)
// + 11.8 * (f / 10 kHz)^2 in 1/s, and a mode's reverberation time is LN_1E6 / loss(f).
namespace tarnel::loss {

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
