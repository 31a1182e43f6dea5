#pragma once

// The editor's layout and the mapping between parameter values and knob positions,
// shared by the drawing and the input handling.
#include <cmath>

namespace tarnelgui {

inline constexpr double PANEL_W = 2000, PANEL_H = 240;  // panel units
inline constexpr double GRAPH_W = 1200, GRAPH_H = 370;  // graph units
inline constexpr double HEIGHT_PER_2000 = 856.6666666666666;

// Knobs: centre x, centre y, radius (panel units), and the parameter each one sets.
inline constexpr double TLKNOB[4][3] = {{760, 128, 36}, {1310, 128, 30}, {1450, 128, 30}, {1590, 128, 30}};
inline constexpr int KPARAM[4] = {0, 2, 3, 4};

inline constexpr double SWITCH_X = 1000, SWITCH_Y = 128;
inline constexpr double METER_X = 520, METER_Y = 150;
inline constexpr double LAMP_X = 860, LAMP_Y = 70;

inline double roundAway(double x) { return std::round(x); }

// Knob position 0..1 from a parameter value (not clamped).
inline double normFromValue(int param, double v) {
    switch (param) {
        case 0: return (v - 1) / 2.8;
        case 2: return v / 100;
        case 3: return v > 0 ? std::sqrt(v / 200) : 0.0;
        default: return (v + 24) / 48;
    }
}

// Parameter value from a knob position, rounded to the knob's step.
inline double valueFromNorm(int param, double n) {
    switch (param) {
        case 0: return roundAway((n * 2.8 + 1) * 100) / 100;
        case 2: return roundAway(n * 1000) / 10;
        case 3: return roundAway(n * (200 * n));
        default: return roundAway((n * 48 - 24) * 2) * 0.5;
    }
}

// The meter's angle in degrees, clockwise from straight up, for a decay in seconds.
inline double meterAngle(double d) {
    d = d < 0.9 ? 0.9 : d > 4.1 ? 4.1 : d;
    return (d - 1) * 100 / 3 - 50;
}

}  // namespace tarnelgui
