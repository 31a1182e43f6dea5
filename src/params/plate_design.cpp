#include "plate_design.h"

#include <algorithm>
#include <cmath>

#include "materials.h"

double hfLossFor(double brightness) {
    const double classic = tarnel::Plate{}.hfLoss;
    // Zero exponent at 50 %: exactly the classic value, not one rounded from a power.
    return classic * std::pow(classic / 60.0, (brightness - 50.0) / 50.0);
}

tarnel::Plate designedPlate(const double v[ALL_PARAMS]) {
    const double m = v[P_MATERIAL];
    const int material = int(std::lround(!(m >= 0) ? 0 : m > tarnel::MATERIAL_COUNT - 1 ? tarnel::MATERIAL_COUNT - 1 : m));
    tarnel::Plate p = tarnel::withMaterial(tarnel::Plate{}, material);
    p.lx = v[P_LENGTH];
    p.ly = v[P_WIDTH];
    p.thickness = v[P_THICKNESS] / 1000;
    p.tension = std::min(v[P_TENSION], tarnel::tensionLimit(material, p.thickness));
    p.exciterX = v[P_DRIVER_X];
    p.exciterY = v[P_DRIVER_Y];
    p.leftX = v[P_LEFT_X];
    p.leftY = v[P_LEFT_Y];
    p.rightX = v[P_RIGHT_X];
    p.rightY = v[P_RIGHT_Y];
    p.hfLoss = hfLossFor(v[P_BRIGHTNESS]);
    return p;
}
