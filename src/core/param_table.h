#pragma once

#include <cstdint>

inline constexpr int PARAM_COUNT = 5;

// One row of the parameter table; the id is the row index.
struct ParamDef {
    const char* name;
    double min, max, def;
    const char* const* valueNames;  // stepped enumeration when set
    int valueCount;
};

enum { P_DECAY = 0, P_BASS = 1, P_MIX = 2, P_PREDELAY = 3, P_OUTPUT = 4 };

extern const ParamDef PD[PARAM_COUNT];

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

// The display text of a value, cut to the buffer's capacity.
void paramText(int id, double value, char* out, uint32_t capacity, DecayBands bands = DecayBands::AsShown);
// Parses a display text into `out` (0 when nothing converts); false, with `out` untouched,
// when the text names a value that is not finite.
bool paramParse(int id, const char* text, double& out);
