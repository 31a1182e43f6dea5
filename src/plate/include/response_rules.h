#pragma once

// How long a plate's response is and how loud: the classic plate's 8 seconds and its
// level are the measure. A designed plate rings out in step with the classic plate (its
// response as much longer as its slowest band decays more slowly, up to a ceiling) and is
// as loud to the ear as the classic plate at the decay it really has.
#include <vector>

#include "plate.h"

namespace tarnel::response {

inline constexpr double CLASSIC_SECONDS = 8;
// The longest response a designed plate gets; a plate that would ring longer is cut
// (faded over the last eighth, as every response is).
inline constexpr double MAX_SECONDS = 20;

// The octave bands whose decays set a response's length.
inline constexpr double BANDS_HZ[] = {125, 250, 500, 1000, 2000, 4000, 8000};

// The decay time (s, 60 dB) of the plate's slowest octave band from 125 Hz to 8 kHz at a
// decay setting, by the loss model at each band's centre.
double slowestBandDecay(const Plate& plate, double decay);

struct Length {
    double seconds;  // CLASSIC_SECONDS .. MAX_SECONDS
    bool cut;        // the plate would ring longer than MAX_SECONDS allows
};
// The response's length for a decay: the classic plate's 8 s times the ratio of the
// plate's slowest band to the classic plate's at that decay, at least 8 s.
Length length(const Plate& plate, double decay);

// The decay a setting gives the response of a plate: the setting, unless the plate's own
// losses at 500 Hz make it shorter; then the plate's own decay, whatever the setting.
double heardDecay(const Plate& plate, double decay);

// The power gain, K-weighted, of the BS.1770 loudness filter at f Hz (its 48 kHz form).
double kWeighting2(double f);

// The factor on the energy normalisation of a plate's response that makes it as loud as
// the classic plate's at the same decay: the classic plate's K-weighted loudness of pink
// noise per unit of response energy over this plate's, both from the modal model (each
// mode's energy coupling^2 / 2X within the response's `seconds`, weighed by K(f)^2 / f).
// 1 for the classic plate itself.
double loudnessFactor(const Plate& plate, const std::vector<Mode>& modes, double damper, double decay, double rate,
                      double seconds);

// How alike the two pickups' responses are, broadband: the correlation of the left and
// right responses by the modal model (each mode's energy weighs its couplings; the modes'
// cross terms average out).
double pickupCorrelation(const Plate& plate, const std::vector<Mode>& modes, double damper);

}  // namespace tarnel::response
