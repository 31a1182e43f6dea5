// The parameter table and the texts of values, shared by every plug-in format.
#include "param_table.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c_number.h"
#include "loss.h"

static const char* const N_BASS[] = {"0 (off)", "1 (100 Hz)", "2 (200 Hz)", "3 (400 Hz)"};

const ParamDef PD[PARAM_COUNT] = {
    {"Decay (s at 500 Hz)", 1.0, 3.8, 2.0, nullptr, 0},
    {"Bass cut", 0.0, 3.0, 0.0, N_BASS, 4},
    {"Mix (%)", 0.0, 100.0, 30.0, nullptr, 0},
    {"Pre-delay (ms)", 0.0, 200.0, 0.0, nullptr, 0},
    {"Output (dB)", -24.0, 24.0, 0.0, nullptr, 0},
};

void paramText(int id, double v, char* out, uint32_t capacity, DecayBands bands) {
    using tarnel::printC;
    switch (id) {
        case P_DECAY: {
            char shown[400];  // room for the digits of any double
            printC(shown, sizeof shown, "%.2f", v);
            const double of = bands == DecayBands::AsShown ? tarnel::parseC(shown) : v;
            const tarnel::loss::BandDecays t = tarnel::loss::bandDecays(of);
            printC(out, capacity, "%s s at 500 Hz (%.1f s at 125 Hz, %.2f s at 4 kHz)", shown, t.t125, t.t4k);
            break;
        }
        case P_BASS: {
            // Clamped before rounding: huge values name the last step, a NaN the first;
            // lround never sees a value it cannot round.
            const double last = PD[id].valueCount - 1;
            const long pos = std::lround(!(v >= 0) ? 0 : v > last ? last : v);
            printC(out, capacity, "%s", PD[id].valueNames[pos]);
            break;
        }
        case P_MIX: printC(out, capacity, "%.1f %%", v); break;
        case P_PREDELAY: printC(out, capacity, "%.0f ms", v); break;
        default: printC(out, capacity, "%+.1f dB", v); break;
    }
}

bool paramParse(int id, const char* text, double& out) {
    const ParamDef& row = PD[id];
    for (int i = 0; i < row.valueCount; ++i)
        if (std::strncmp(text, row.valueNames[i], std::strlen(row.valueNames[i])) == 0) {
            out = i;
            return true;
        }
    const double v = tarnel::parseC(text);
    if (!std::isfinite(v)) return false;  // "nan", "inf", "1e999": no value to set
    out = v;
    return true;
}
