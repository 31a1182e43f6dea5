// The parameter table and the texts of values, shared by every plug-in format.
#include "param_table.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c_number.h"
#include "loss.h"
#include "plate_design.h"

static const char* const N_BASS[] = {"0 (off)", "1 (100 Hz)", "2 (200 Hz)", "3 (400 Hz)"};
static const char* const N_MATERIAL[] = {"steel", "aluminium", "brass", "gold foil"};

const ParamDef PD[STUDIO_PARAM_COUNT] = {
    {"Decay (s at 500 Hz)", 1.0, 3.8, 2.0, nullptr, 0},
    {"Bass cut", 0.0, 3.0, 0.0, N_BASS, 4},
    {"Mix (%)", 0.0, 100.0, 30.0, nullptr, 0},
    {"Pre-delay (ms)", 0.0, 200.0, 0.0, nullptr, 0},
    {"Output (dB)", -24.0, 24.0, 0.0, nullptr, 0},
    // Studio's plate, in the plate's own units; positions are fractions of its sides.
    {"Material", 0.0, 3.0, 0.0, N_MATERIAL, 4},
    {"Length (m)", 0.3, 3.0, 2.0, nullptr, 0},
    {"Width (m)", 0.2, 2.0, 1.0, nullptr, 0},
    {"Thickness (mm)", 0.015, 2.0, 0.5, nullptr, 0},
    {"Tension (N/m)", 0.0, 5000.0, 700.0, nullptr, 0},
    {"Driver x", 0.02, 0.98, 0.52, nullptr, 0},
    {"Driver y", 0.02, 0.98, 0.53, nullptr, 0},
    {"Left pickup x", 0.02, 0.98, 0.3, nullptr, 0},
    {"Left pickup y", 0.02, 0.98, 0.62, nullptr, 0},
    {"Right pickup x", 0.02, 0.98, 0.74, nullptr, 0},
    {"Right pickup y", 0.02, 0.98, 0.38, nullptr, 0},
    {"Brightness (%)", 0.0, 100.0, 50.0, nullptr, 0},
};

namespace {

// A designed plate's decay text: the decay it really has at 500 Hz (shorter than the
// setting where its own losses allow no more), and at 125 Hz and 4 kHz.
void designedDecayText(const tarnel::Plate& plate, double v, char* out, uint32_t capacity, DecayBands bands) {
    using tarnel::printC;
    const tarnel::loss::PlateDecays heard = tarnel::loss::plateDecays(plate, v);
    char shown[400];
    printC(shown, sizeof shown, "%.2f", heard.t500);
    const tarnel::loss::PlateDecays t =
        bands == DecayBands::AsShown ? tarnel::loss::plateDecays(plate, tarnel::parseC(shown)) : heard;
    printC(out, capacity, "%s s at 500 Hz (%.1f s at 125 Hz, %.2f s at 4 kHz)", shown, t.t125, t.t4k);
}

}  // namespace

void paramText(int id, double v, char* out, uint32_t capacity, DecayBands bands, const tarnel::Plate* plate) {
    using tarnel::printC;
    switch (id) {
        case P_DECAY: {
            if (plate && !tarnel::samePlate(*plate, tarnel::Plate{})) {
                designedDecayText(*plate, v, out, capacity, bands);
                break;
            }
            char shown[400];  // room for the digits of any double
            printC(shown, sizeof shown, "%.2f", v);
            const double of = bands == DecayBands::AsShown ? tarnel::parseC(shown) : v;
            const tarnel::loss::BandDecays t = tarnel::loss::bandDecays(of);
            printC(out, capacity, "%s s at 500 Hz (%.1f s at 125 Hz, %.2f s at 4 kHz)", shown, t.t125, t.t4k);
            break;
        }
        case P_BASS:
        case P_MATERIAL: {
            // Clamped before rounding: huge values name the last step, a NaN the first;
            // lround never sees a value it cannot round.
            const double last = PD[id].valueCount - 1;
            const long pos = std::lround(!(v >= 0) ? 0 : v > last ? last : v);
            printC(out, capacity, "%s", PD[id].valueNames[pos]);
            break;
        }
        case P_MIX: printC(out, capacity, "%.1f %%", v); break;
        case P_PREDELAY: printC(out, capacity, "%.0f ms", v); break;
        case P_OUTPUT: printC(out, capacity, "%+.1f dB", v); break;
        case P_LENGTH:
        case P_WIDTH: printC(out, capacity, "%.2f m", v); break;
        case P_THICKNESS: printC(out, capacity, "%.3f mm", v); break;
        case P_TENSION: printC(out, capacity, "%.0f N/m", v); break;
        case P_BRIGHTNESS: {  // the loss of the brightness as shown: a text reads back to itself
            char shown[400];
            printC(shown, sizeof shown, "%.0f", v);
            printC(out, capacity, "%s %% (HF loss %.1f /s at 10 kHz)", shown, hfLossFor(tarnel::parseC(shown)));
            break;
        }
        default: printC(out, capacity, "%.2f", v); break;  // a position along a side
    }
}

namespace {

// A text that starts with one of a stepped parameter's value names reads as its step.
bool valueNamed(const ParamDef& row, const char* text, double& out) {
    for (int i = 0; i < row.valueCount; ++i)
        if (std::strncmp(text, row.valueNames[i], std::strlen(row.valueNames[i])) == 0) {
            out = i;
            return true;
        }
    return false;
}

}  // namespace

bool paramParse(int id, const char* text, double& out) {
    if (valueNamed(PD[id], text, out)) return true;
    const double v = tarnel::parseC(text);
    if (!std::isfinite(v)) return false;  // "nan", "inf", "1e999": no value to set
    out = v;
    return true;
}

bool paramParseInRange(int id, const char* text, double& out) {
    if (valueNamed(PD[id], text, out)) return true;
    char* end = nullptr;
    const double v = tarnel::parseC(text, &end);
    if (end == text || !std::isfinite(v)) return false;  // no number, or none to set
    out = clampToRow(id, v);
    return true;
}
