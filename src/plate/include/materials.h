#pragma once

// The materials a plate can be made of, and what each sets in a plate's description:
// its elastic constants and its thermoelastic loss.
#include "plate.h"

namespace tarnel {

struct Material {
    const char* name;
    double youngs;        // Pa
    double poisson;
    double density;       // kg/m^3
    double conductivity;  // thermal, W/(m K)
    double heatCapacity;  // specific, J/(kg K)
    double expansion;     // linear thermal expansion, 1/K
    double yieldStress;   // Pa: a plate is stretched to a quarter of it at most
};

enum { STEEL = 0, ALUMINIUM = 1, BRASS = 2, GOLD = 3, MATERIAL_COUNT = 4 };
extern const Material MATERIALS[MATERIAL_COUNT];

// The plate made of material `m` (0 .. MATERIAL_COUNT - 1): youngs, poisson, density,
// thermoDelta and thermoDiff set from the table, every other field kept. Steel gives the
// default plate's constants exactly.
Plate withMaterial(Plate plate, int m);

// The largest tension (N/m) a plate of material `m` and `thickness` metres is stretched
// to: a quarter of the stress at which it would yield.
double tensionLimit(int m, double thickness);

// The thermoelastic constants of a material, before the common scale below: the
// relaxation strength E a^2 T0 (1 + v) / (rho c (1 - v)) at T0 = 293 K, and the
// relaxation rate's numerator pi^2 k / (rho c), in m^2/s (the rate is that over h^2).
struct Thermoelastic {
    double strength;
    double diffusion;
};
Thermoelastic thermoelastic(const Material& m);

}  // namespace tarnel
