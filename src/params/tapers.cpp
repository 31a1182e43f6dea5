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
// The cuts: logarithmic over their ranges, three significant figures; the ends exact (the
// off positions).
const Taper LOW_CUT_TAPER = {[](double v) { return v > 0 ? std::log(v / 20) / std::log(1000.0 / 20) : 0.0; },
                             [](double n) { return n <= 0 ? 20.0 : n >= 1 ? 1000.0 : threeFigures(20 * std::pow(50.0, n)); }};
const Taper HIGH_CUT_TAPER = {[](double v) { return v > 0 ? std::log(v / 1000) / std::log(20.0) : 0.0; },
                              [](double n) { return n <= 0 ? 1000.0 : n >= 1 ? 20000.0 : threeFigures(1000 * std::pow(20.0, n)); }};
// Stereo width: linear, whole percent.
const Taper WIDTH_TAPER = {[](double v) { return v / 150; }, [](double n) { return std::round(n * 150); }};
// Pre-delay sync: its nineteen positions, evenly.
const Taper SYNC_TAPER = {[](double v) { return v / 18; }, [](double n) { return std::clamp(std::round(n * 18), 0.0, 18.0); }};
// Duck: linear, half-decibel steps; its threshold the same over -60 .. 0 dBFS.
const Taper DUCK_TAPER = {[](double v) { return v / 24; }, [](double n) { return std::round(n * 48) * 0.5; }};
const Taper DUCK_THRESHOLD_TAPER = {[](double v) { return (v + 60) / 60; },
                                    [](double n) { return std::round((n * 60 - 60) * 2) * 0.5; }};
// Duck release: logarithmic over 20 .. 2000 ms, three significant figures.
const Taper DUCK_RELEASE_TAPER = {[](double v) { return v > 0 ? std::log(v / 20) / std::log(100.0) : 0.0; },
                                  [](double n) { return n <= 0 ? 20.0 : n >= 1 ? 2000.0 : threeFigures(20 * std::pow(100.0, n)); }};
