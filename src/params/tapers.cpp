// The editor knobs' tapers: from a value to the knob's travel and back, rounded to the
// step the knob moves in.
#include <algorithm>
#include <cmath>

#include "param_table.h"

namespace {

// Halves go away from zero: a knob's steps are symmetric about its middle.
double roundAway(double x) { return std::round(x); }

// A value rounded to three significant figures.
double threeFigures(double v) {
    const double step = std::pow(10.0, std::floor(std::log10(v)) - 2);
    return std::round(v / step) * step;
}

// Thickness: logarithmic over its range (mm).
constexpr double THICKNESS_MIN = 0.015, THICKNESS_MAX = 2;

}  // namespace

// Decay: linear, 0.01 s steps.
const Taper DECAY_TAPER = {[](double v) { return (v - 1) / 2.8; },
                           [](double n) { return roundAway((n * 2.8 + 1) * 100) / 100; }};
// Mix: linear, 0.1 % steps.
const Taper MIX_TAPER = {[](double v) { return v / 100; }, [](double n) { return roundAway(n * 1000) / 10; }};
// Pre-delay: square law (fine at short times), whole milliseconds.
const Taper PREDELAY_TAPER = {[](double v) { return v > 0 ? std::sqrt(v / 200) : 0.0; },
                              [](double n) { return roundAway(n * (200 * n)); }};
// Output: linear, half-decibel steps.
const Taper OUTPUT_TAPER = {[](double v) { return (v + 24) / 48; },
                            [](double n) { return roundAway((n * 48 - 24) * 2) * 0.5; }};
// Thickness: logarithmic, three significant figures.
const Taper THICKNESS_TAPER = {
    [](double v) { return v > 0 ? std::log(v / THICKNESS_MIN) / std::log(THICKNESS_MAX / THICKNESS_MIN) : 0.0; },
    [](double n) { return threeFigures(THICKNESS_MIN * std::pow(THICKNESS_MAX / THICKNESS_MIN, n)); }};
// Tension: linear, 10 N/m steps.
const Taper TENSION_TAPER = {[](double v) { return v / 5000; }, [](double n) { return std::round(n * 500) * 10; }};
// Brightness: linear, whole percent.
const Taper BRIGHTNESS_TAPER = {[](double v) { return v / 100; }, [](double n) { return std::round(n * 100); }};
