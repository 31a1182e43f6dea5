#pragma once

#include <cstdint>

#include "plate.h"

// Tarnel 9's five parameters come first; Studio's plate design follows them.
inline constexpr int PARAM_COUNT = 5;
inline constexpr int STUDIO_PARAM_COUNT = 17;

// One row of the parameter table; the id is the row index.
struct ParamDef {
    const char* name;
    double min, max, def;
    const char* const* valueNames;  // stepped enumeration when set
    int valueCount;
};

enum { P_DECAY = 0, P_BASS = 1, P_MIX = 2, P_PREDELAY = 3, P_OUTPUT = 4 };
enum {
    P_MATERIAL = 5,
    P_LENGTH = 6,
    P_WIDTH = 7,
    P_THICKNESS = 8,
    P_TENSION = 9,
    P_DRIVER_X = 10,
    P_DRIVER_Y = 11,
    P_LEFT_X = 12,
    P_LEFT_Y = 13,
    P_RIGHT_X = 14,
    P_RIGHT_Y = 15,
    P_BRIGHTNESS = 16,
};

extern const ParamDef PD[STUDIO_PARAM_COUNT];

// Clamps first to the maximum, then to the minimum (a NaN passes unchanged).
inline double clampToRow(int id, double v) {
    if (v > PD[id].max) v = PD[id].max;
    if (v < PD[id].min) v = PD[id].min;
    return v;
}

// How the decay text's band figures (125 Hz, 4 kHz) are worked out.
enum class DecayBands {
    OfValue,  // from the value itself
    AsShown,  // from the value as printed with two decimals: a text read back gives itself
};

// The display text of a value, cut to the buffer's capacity. The decay's band figures are
// the default plate's unless `plate` names another.
void paramText(int id, double value, char* out, uint32_t capacity, DecayBands bands = DecayBands::AsShown,
               const tarnel::Plate* plate = nullptr);
// Parses a display text into `out` (0 when nothing converts); false, with `out` untouched,
// when the text names a value that is not finite.
bool paramParse(int id, const char* text, double& out);
// As paramParse, but a text that holds neither a number nor one of the parameter's value
// names is refused too, and the value is held in the parameter's range.
bool paramParseInRange(int id, const char* text, double& out);
