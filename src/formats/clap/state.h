#pragma once

#include <string>

#include "plugin.h"

// The state text: one line "%d=%.17g\n" per parameter, in id order. A preset's leaves
// out the mix and the output, which belong to the session, and says so in its first line
// (PRESET_LINE, a line without "=" that every reader skips).
std::string stateText(const Plugin& p, bool forPreset = false);
inline constexpr char PRESET_LINE[] = "# preset: the mix and output stay as they are";
// Applies a state text: unnamed parameters take their defaults, except the mix and the
// output when `keepMixOutput` is set or (in Studio) the text is a preset's. Never fails.
void applyStateText(Plugin& p, const std::string& text, bool keepMixOutput = false);

inline constexpr size_t STATE_MAX_BYTES = 65536;
