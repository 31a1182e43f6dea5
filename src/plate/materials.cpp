#include "materials.h"

#include <cmath>

namespace tarnel {

// Room-temperature handbook values (elastic constants, density, conductivity, specific
// heat, expansion, yield stress), as in the CRC Handbook of Chemistry and Physics and the
// ASM Metals Handbook: steel is cold-rolled low-carbon sheet; aluminium the alloy 6061 in
// temper T6, the common structural sheet (an alloy conducts heat less well than the pure
// metal's 237 W/(m K)); brass cartridge brass (70/30), half hard; gold the pure metal,
// annealed (soft: rolled hard, gold yields several times higher).
const Material MATERIALS[MATERIAL_COUNT] = {
    {"steel", 2e11, 0.3, 7850, 50.0, 490.0, 12e-6, 350e6},
    {"aluminium alloy 6061-T6", 68.9e9, 0.33, 2700, 167.0, 896.0, 23.6e-6, 276e6},
    {"cartridge brass", 110e9, 0.34, 8530, 120.0, 380.0, 19.9e-6, 300e6},
    {"gold, annealed", 79e9, 0.44, 19300, 318.0, 129.0, 14.2e-6, 30e6},
};

double tensionLimit(int m, double thickness) {
    if (m < 0 || m >= MATERIAL_COUNT) m = STEEL;
    return 0.25 * MATERIALS[m].yieldStress * thickness;
}

Plate withMaterial(Plate plate, int m) {
    if (m < 0 || m >= MATERIAL_COUNT) m = STEEL;
    const Material& mat = MATERIALS[m];
    plate.youngs = mat.youngs;
    plate.poisson = mat.poisson;
    plate.density = mat.density;
    plate.material = m;
    return plate;
}

}  // namespace tarnel
