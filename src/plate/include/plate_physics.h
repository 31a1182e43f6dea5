#pragma once

// What a plate's physics gives a mode of wavenumber k (rad/m) and angular frequency w
// (rad/s): its frequency in air and the energy it loses each second to heat flowing across
// the thickness, to sound, to the air's viscosity and to the suspension. The classic
// plate's losses are its measured ones (loss.h); a designed plate's are the classic
// plate's at the same frequency, scaled by how much more or less its physics loses there
// than the classic plate's physics (lossRatio).
#include <cmath>

#include "plate.h"

namespace tarnel::physics {

// Air at 20 degrees C and 1013 hPa.
inline constexpr double AIR_DENSITY = 1.204;     // kg/m^3
inline constexpr double SOUND_SPEED = 343.2;     // m/s
inline constexpr double AIR_VISCOSITY = 1.81e-5;  // Pa s (dynamic)
inline constexpr double ROOM_TEMPERATURE = 293;  // K

// The share of a bending wave's energy the suspension takes where it meets an edge,
// averaged along the edges (see suspension in plate_physics.cpp).
inline constexpr double EDGE_ABSORPTION = 0.001;

// The plate's stiffnesses per unit mass: bending D / (rho h) in m^4/s^2 and tension
// T / (rho h) in m^2/s^2. In vacuum w^2 = bending k^4 + tension k^2.
struct Stiffness {
    double bending;
    double tension;
};
Stiffness stiffness(const Plate& plate);

// Energy decay rates (1/s): a mode's energy falls as exp(-rate t).
struct Losses {
    double thermoelastic = 0;
    double radiation = 0;
    double air = 0;
    double suspension = 0;
    double total() const { return thermoelastic + radiation + air + suspension; }
};
Losses losses(const Plate& plate, double k, double omega);

// The factor air loading sets on the frequency of a mode of wavenumber k, against the
// classic plate's: sqrt((1 + mu_classic) / (1 + mu)), mu = 2 rho_air / (k rho h). The mode
// frequencies of the closed form are the classic plate's as heard, in air; a plate of
// another mass per area carries another share of air. Exactly 1 at the classic plate's
// mass per area.
double airLoading(const Plate& plate, double k);

// The same factor, set up once for a plate: sqrt((k + a) / (k + b)), for loops over modes.
struct AirLoad {
    bool none = true;  // the classic plate's mass per area: the factor is exactly 1
    double a = 0, b = 0;
    static AirLoad of(const Plate& plate);
    double factor(double k) const { return none ? 1.0 : std::sqrt((k + a) / (k + b)); }
};

// The angular frequency in air of the plate's mode of wavenumber k, and its inverse.
double omegaAt(const Plate& plate, double k);
double wavenumberAt(const Plate& plate, double omega);

// Whether the plate's physics is the classic plate's: size, thickness, material,
// stiffness, mass and tension all its own (pickups, driver and brightness may differ).
bool classicPhysics(const Plate& plate);

// The classic plate's physical losses at angular frequency w, with its wavenumber there.
Losses classicLosses(double omega);

// s(f): the classic plate's measured thermoelastic loss over its physical loss, at w.
double lossScale(double omega);

// P(mode) / P_classic(w) for a mode of wavenumber k at w: 1 exactly where the plate's
// physics is the classic plate's.
double lossRatio(const Plate& plate, double k, double omega);

// The same for the plate's mode nearest the frequency f (Hz), for curves over frequency.
double lossRatioAt(const Plate& plate, double f);

}  // namespace tarnel::physics
