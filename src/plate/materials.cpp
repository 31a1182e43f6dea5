#include "materials.h"

#include <cmath>

namespace tarnel {

// Room-temperature handbook values (elastic constants, density, conductivity, specific
// heat, expansion, yield stress), as in the CRC Handbook of Chemistry and Physics and the
// ASM Metals Handbook; steel is cold-rolled sheet, aluminium a half-hard alloy sheet, brass
// cartridge brass (70/30), gold the pure metal rolled to foil.
const Material MATERIALS[MATERIAL_COUNT] = {
    {"steel", 2e11, 0.3, 7850, 50.0, 490.0, 12e-6, 350e6},
    {"aluminium", 69e9, 0.33, 2700, 237.0, 897.0, 23.1e-6, 150e6},
    {"brass", 110e9, 0.34, 8530, 120.0, 380.0, 19.9e-6, 300e6},
    {"gold", 79e9, 0.44, 19300, 318.0, 129.0, 14.2e-6, 100e6},
};

namespace {
constexpr double ROOM = 293;  // K
}  // namespace

// Zener's relaxation for a plate in flexure: the strength is E a^2 T0 / (rho c), raised
// by (1 + v) / (1 - v) for the plate's biaxial strain; heat crosses the thickness with the
// diffusivity k / (rho c), and the slowest thermal mode relaxes at pi^2 k / (rho c h^2).
// (C. Zener, Phys. Rev. 53, 90 (1938); for plates: A. Chaigne and C. Lambourg,
// J. Acoust. Soc. Am. 109, 1422 (2001).)
Thermoelastic thermoelastic(const Material& m) {
    const double rc = m.density * m.heatCapacity;
    return {m.youngs * m.expansion * m.expansion * ROOM / rc * (1 + m.poisson) / (1 - m.poisson),
            M_PI * M_PI * m.conductivity / rc};
}

double tensionLimit(int m, double thickness) {
    if (m < 0 || m >= MATERIAL_COUNT) m = STEEL;
    return 0.25 * MATERIALS[m].yieldStress * thickness;
}

Plate withMaterial(Plate plate, int m) {
    if (m < 0 || m >= MATERIAL_COUNT) m = STEEL;
    const Material& mat = MATERIALS[m];
    // The default plate's constants were measured on a real steel plate; the formula
    // gives steel's lower (the strength by a factor of about 2.37, the rate 1.45). Every
    // material takes the same correction, so steel keeps its measured values exactly.
    const Plate steel;
    const Thermoelastic s = thermoelastic(MATERIALS[STEEL]), t = thermoelastic(mat);
    plate.youngs = mat.youngs;
    plate.poisson = mat.poisson;
    plate.density = mat.density;
    plate.thermoDelta = m == STEEL ? steel.thermoDelta : steel.thermoDelta * (t.strength / s.strength);
    plate.thermoDiff = m == STEEL ? steel.thermoDiff : steel.thermoDiff * (t.diffusion / s.diffusion);
    return plate;
}

}  // namespace tarnel
