/*
 * Turns parameter values into state text and back. The two directions share only the line format:
 * read takes lines in any order and passes over ids it does not know, so a text written for a
 * longer parameter table still loads.
 */
#include "state_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "c_number.h"

namespace statetext {

std::string write(const double* values, int count, bool presetLine, bool onlyPresetValues) {
    char buf[1024];
    size_t used = 0;
    if (presetLine) used = size_t(tarnel::printC(buf, sizeof buf, "%s\n", PRESET_LINE));
    for (int id = 0; id < count && id < ALL_PARAMS; ++id) {
        if (onlyPresetValues && !PD[id].setByPresets) continue;
        const int n = tarnel::printC(buf + used, sizeof buf - used, "%d=%.17g\n", id, values[id]);
        // Counts no more than what fits, so used stays at 1023 or below and the size left cannot
        // wrap round.
        if (n > 0) used += std::min(size_t(n), sizeof buf - 1 - used);
    }
    return std::string(buf, used);
}

Read read(const std::string& text, int count) {
    Read r;
    r.preset = text.compare(0, sizeof PRESET_LINE - 1, PRESET_LINE) == 0;
    // Keeps every accepted id inside the arrays of Read.
    count = std::min(count, ALL_PARAMS);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Held in 64 bits, 4294967296 fails the range check below; cut to 32 bits it would become
        // id 0.
        const long long id = std::strtoll(line.substr(0, eq).c_str(), nullptr, 10);
        const double value = tarnel::parseC(line.c_str() + eq + 1);
        if (id < 0 || id >= count || !std::isfinite(value)) continue;
        // A later line for the same id replaces the earlier value.
        r.value[id] = clampToRow(int(id), value);
        r.named[id] = true;
    }
    return r;
}

}  // namespace statetext
