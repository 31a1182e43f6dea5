#pragma once

#include <string>

#include "plate.h"

// The plate's mode table as CSV, for a decay setting and an engine rate: first `# key =
// value` lines with the plate's physical data (SI units), then one row per mode up to the
// rate's Nyquist frequency and 18 kHz: its indices, frequency in air, the amplitude decay
// rate of each mechanism (1/s, half the energy rates), the scale the classic plate's
// measured loss sets on them, the damper's and the brightness's share, the total, the mode
// shape at the driver and at each pickup and the budget's weight (0 for a mode left out).
void writeModeTable(const std::string& path, const tarnel::Plate& plate, double decay, double engineRate);
