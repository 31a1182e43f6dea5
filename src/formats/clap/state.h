#pragma once

#include <string>

#include "plugin.h"

// The state text: one line "%d=%.17g\n" per parameter, in id order.
std::string stateText(const Plugin& p);
// Applies a state text: unnamed parameters take their defaults. Never fails.
void applyStateText(Plugin& p, const std::string& text);

inline constexpr size_t STATE_MAX_BYTES = 65536;
