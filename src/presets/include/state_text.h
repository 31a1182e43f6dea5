#pragma once

// The state text every CLAP edition saves and every user preset holds: one line
// "%d=%.17g\n" per parameter, in id order. A preset's begins with PRESET_LINE (a line
// without "=", which every reader skips): loaded as a preset, it leaves the session's mix
// and output alone.
#include <string>

#include "param_table.h"

inline constexpr char PRESET_LINE[] = "# preset: the mix and output stay as they are";

namespace statetext {

// The text of values[0 .. count-1]; with `presetLine`, PRESET_LINE first; with
// `onlyPresetValues`, the lines of the parameters presets set and no others.
std::string write(const double* values, int count, bool presetLine, bool onlyPresetValues = false);

// What a text gives: each parameter below `count` that a line names with a finite value,
// clamped to its row (an id that does not fit in 32 bits is skipped, not wrapped).
struct Read {
    double value[ALL_PARAMS] = {};
    bool named[ALL_PARAMS] = {};
    bool preset = false;  // the text begins with PRESET_LINE
};
Read read(const std::string& text, int count);

}  // namespace statetext
