#pragma once

#include <string>

#include "plugin.h"
#include "state_text.h"

// The instance's state text (state_text.h). A preset's leaves out the mix and the output,
// which belong to the session, and says so in its first line.
std::string stateText(const Plugin& p, bool forPreset = false);
// Applies a state text: unnamed parameters take their defaults, except the mix and the
// output when `keepMixOutput` is set or (in Studio) the text is a preset's. Never fails.
void applyStateText(Plugin& p, const std::string& text, bool keepMixOutput = false);

inline constexpr size_t STATE_MAX_BYTES = 65536;
