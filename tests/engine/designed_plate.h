#pragma once

// A designed plate for the engine's tests: a material, a size, a thickness, a tension and
// the pickups or driver moved; the tension held at what the material takes.
#include "materials.h"
#include "plate.h"

struct DesignedPlate {
    const char* what;
    int material;
    double lx, ly, thickness, tension;
    double tarnel::Plate::*moved[2];  // two fields moved from the classic plate ...
    double to[2];                     // ... to these fractions

    tarnel::Plate plate() const {
        tarnel::Plate p = tarnel::withMaterial(tarnel::Plate{}, material);
        p.lx = lx;
        p.ly = ly;
        p.thickness = thickness;
        p.tension = std::min(tension, tarnel::tensionLimit(material, thickness));
        for (int i = 0; i < 2; ++i) p.*moved[i] = to[i];
        return p;
    }
};
