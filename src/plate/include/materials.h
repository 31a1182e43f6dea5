#pragma once

// The materials a plate can be made of, and what each sets in a plate's description:
// its elastic and thermal constants, from which its losses follow (plate_physics.h).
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

// The plate made of material `m` (0 .. MATERIAL_COUNT - 1): youngs, poisson, density and
// material set from the table, every other field kept (the thermoelastic constants stay
// the classic plate's: its measured loss is what a design's physics scales, see
// plate_physics.h). Steel gives the default plate exactly.
Plate withMaterial(Plate plate, int m);

// The largest tension (N/m) a plate of material `m` and `thickness` metres is stretched
// to: a quarter of the stress at which it would yield.
double tensionLimit(int m, double thickness);

}  // namespace tarnel
