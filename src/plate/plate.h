#pragma once

#include <memory>
#include <vector>

namespace tarnel {

// The steel plate: a thin, simply supported rectangle under in-plane tension, driven at
// one point and heard at two. Nothing changes these values at run time.
struct Plate {
    double lx = 2.0;             // m
    double ly = 1.0;             // m
    double thickness = 0.0005;   // m
    double youngs = 2e11;        // Pa
    double poisson = 0.3;
    double density = 7850;       // kg/m^3
    double tension = 700;        // N/m
    double thermoDelta = 0.009664;
    double thermoDiff = 0.0001855;  // m^2/s
    double exciterX = 0.52, exciterY = 0.53;  // fractions of lx, ly
    double leftX = 0.3, leftY = 0.62;
    double rightX = 0.74, rightY = 0.38;
    double fmax = 18000;         // Hz
    double hfLoss = 11.8;        // 1/s at 10 kHz
};

// One bending mode: its frequency and its couplings from the driver to each pickup.
struct Mode {
    float freq;
    float left;
    float right;
};

// The plate's modes up to fmax, ascending by frequency.
std::vector<Mode> modes(const Plate& plate);

// The same list, enumerated once per plate and process and shared by every job.
std::shared_ptr<const std::vector<Mode>> sharedModes(const Plate& plate);

}  // namespace tarnel
