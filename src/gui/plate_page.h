#pragma once

// Studio's second view: the plate from above, to scale, with the driver and pickups to
// drag, its size by handles on its edges, the material, three knobs and what the plate
// gives. Its layout, in panel units (the whole frame is 2000 wide), shared by the drawing
// and the input.
#include <algorithm>
#include <cmath>

#include "param_table.h"

namespace tarnelgui {

// The tabs that switch the views, top right, in both views.
inline constexpr double TAB_Y0 = 10, TAB_Y1 = 46;
inline constexpr double TAB_X[3][2] = {{1690, 1835}, {1845, 1990}, {1535, 1680}};  // reverb, plate, tone

// The plate's area: its top left corner is the plate's, and the plate is drawn as large
// as the area holds (zoom to fit), its size given in figures above it.
inline constexpr double PLATE_X0 = 70, PLATE_Y0 = 100, PLATE_AREA_W = 1080, PLATE_AREA_H = 700;

// Panel units per metre for a plate of lx x ly metres: as large as the area holds.
inline double plateScale(double lx, double ly) { return std::min(PLATE_AREA_W / lx, PLATE_AREA_H / ly); }
// While an edge is dragged: the scale that holds the largest plate, so that the drag
// reaches every size (the view zooms to fit again when it ends).
inline double edgeDragScale() { return plateScale(PD[P_LENGTH].max, PD[P_WIDTH].max); }

// The three knobs: thickness, tension, brightness (centre x, centre y, radius).
inline constexpr double PKNOB[3][3] = {{1380, 360, 50}, {1600, 360, 50}, {1820, 360, 50}};
inline constexpr int PKNOB_PARAM[3] = {P_THICKNESS, P_TENSION, P_BRIGHTNESS};

// The tone view's knobs (centre x, centre y, radius) and what they set: the cuts, the
// width and the synced pre-delay in a row, the duck's three below them.
inline constexpr int TONE_KNOBS = 7;
inline constexpr double TKNOB[TONE_KNOBS][3] = {{300, 300, 60},  {700, 300, 60},  {1100, 300, 60}, {1500, 300, 60},
                                                 {300, 620, 60},  {700, 620, 60},  {1100, 620, 60}};
inline constexpr int TKNOB_PARAM[TONE_KNOBS] = {P_LOW_CUT, P_HIGH_CUT,       P_STEREO_WIDTH, P_PREDELAY_SYNC,
                                               P_DUCK,    P_DUCK_THRESHOLD, P_DUCK_RELEASE};

// The material buttons: a row of four.
inline constexpr double MAT_X0 = 1290, MAT_W = 164, MAT_GAP = 8, MAT_Y0 = 150, MAT_Y1 = 200;

// Controls of the plate view, for hit tests, hover and drags.
enum PlateControl {
    TAB_REVERB = 60,
    TAB_PLATE = 61,
    TAB_TONE = 62,
    MARK_DRIVER = 70,
    MARK_LEFT = 71,
    MARK_RIGHT = 72,
    HANDLE_LENGTH = 73,
    HANDLE_WIDTH = 74,
    PLATE_KNOB0 = 80,  // + 0 .. 2
    MATERIAL0 = 90,    // + 0 .. 3
    TONE_KNOB0 = 100,  // + 0 .. 6
    PRESET_BAR0 = 110,  // + a BarButton
};

// A count to three significant figures.
inline double threeFigures(double v) {
    if (!(v >= 1)) return v;
    const double step = std::pow(10.0, std::max(0.0, std::floor(std::log10(v)) - 2));
    return std::round(v / step) * step;
}


}  // namespace tarnelgui
