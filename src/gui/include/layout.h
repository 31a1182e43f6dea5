#pragma once

// The editor's layout and the mapping between parameter values and knob positions,
// shared by the drawing and the input handling.
#include <algorithm>
#include <cmath>

#include "param_table.h"

namespace tarnelgui {

inline constexpr double PANEL_W = 2000, PANEL_H = 240;  // panel units
inline constexpr double GRAPH_W = 1200, GRAPH_H = 370;  // graph units
inline constexpr double HEIGHT_PER_2000 = 856.6666666666666;

// Knobs: centre x, centre y, radius (panel units), and the parameter each one sets.
inline constexpr double TLKNOB[4][3] = {{760, 128, 36}, {1310, 128, 30}, {1450, 128, 30}, {1590, 128, 30}};
inline constexpr int KPARAM[4] = {P_DECAY, P_MIX, P_PREDELAY, P_OUTPUT};

inline constexpr double SWITCH_X = 1000, SWITCH_Y = 128;
inline constexpr double METER_X = 520, METER_Y = 150;
// The plate's line in the name block: the artwork names the classic plate; Studio's
// editor writes the plate heard over it.
inline constexpr double LEGEND_X = 175, LEGEND_Y = 160, LEGEND_SIZE = 12.5;
inline constexpr char CLASSIC_PLATE_LEGEND[] = "steel plate 2 m x 1 m x 0.5 mm";
inline constexpr double LAMP_X = 860, LAMP_Y = 70;

// Knob position 0..1 from a parameter value (not clamped), by the parameter's taper.
inline double normFromValue(int param, double v) { return PD[param].taper->norm(v); }

// Parameter value from a knob position, rounded to the knob's step.
inline double valueFromNorm(int param, double n) { return PD[param].taper->value(n); }

// The top line of the graph band (graph units): the version text from VERSION_X, the
// status line ending at STATUS_END, the amber readout centred on READOUT_X between them.
inline constexpr double VERSION_X = 16, STATUS_END = 1184, READOUT_X = 600;
inline constexpr double TOP_LINE_GAP = 16;     // the least space either side of the readout
inline constexpr double READOUT_MIN_SCALE = 0.75;  // narrower than this, the status line gives way

// Where the readout of ink width `width` goes between the version text (ink ending at
// `versionEnd`) and the status line (ink starting at `statusStart`): centred on READOUT_X
// when it fits there, moved aside when it fits beside it, narrowed down to
// READOUT_MIN_SCALE when the gap is short. A readout that does not fit even so hides the
// status line for the frame: the value being set matters more than the load figure.
struct ReadoutPlace {
    double centre;
    double scale;
    bool showStatus;
};
inline ReadoutPlace placeReadout(double versionEnd, double statusStart, double width) {
    const double lo = versionEnd + TOP_LINE_GAP;
    double hi = statusStart - TOP_LINE_GAP;
    double scale = 1;
    bool showStatus = true;
    if (width > hi - lo) {
        scale = (hi - lo) / width;
        if (scale < READOUT_MIN_SCALE) {
            hi = STATUS_END;
            showStatus = false;
            scale = std::min(1.0, (hi - lo) / width);
        }
    }
    const double half = width * scale / 2;
    return {std::max(lo + half, std::min(READOUT_X, hi - half)), scale, showStatus};
}

// The meter's angle in degrees, clockwise from straight up, for a decay in seconds.
inline double meterAngle(double d) {
    d = d < 0.9 ? 0.9 : d > 4.1 ? 4.1 : d;
    return (d - 1) * 100 / 3 - 50;
}

}  // namespace tarnelgui
