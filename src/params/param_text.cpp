// The texts of values and their parsing, shared by every plug-in format.
#include "param_table.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c_number.h"
#include "loss.h"
#include "plate_design.h"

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
    const ParamSpec& row = PD[id];
    switch (row.text) {
        case TextKind::Decay: {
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
        case TextKind::ValueName: {
            // Clamped before rounding: huge values name the last step, a NaN the first;
            // lround never sees a value it cannot round.
            const double last = row.valueCount - 1;
            const long pos = std::lround(!(v >= 0) ? 0 : v > last ? last : v);
            printC(out, capacity, "%s", row.valueNames[pos]);
            break;
        }
        case TextKind::Brightness: {  // the loss of the brightness as shown: a text reads back to itself
            char shown[400];
            printC(shown, sizeof shown, "%.0f", v);
            printC(out, capacity, "%s %% (HF loss %.1f /s at 10 kHz)", shown, hfLossFor(tarnel::parseC(shown)));
            break;
        }
        case TextKind::Format: printC(out, capacity, row.format, v); break;  // every format prints one double
    }
}

int paramByShortName(const char* name) {
    for (int id = 0; name && id < ALL_PARAMS; ++id)
        if (std::strcmp(name, PD[id].shortName) == 0) return id;
    return -1;
}

namespace {

// A text that starts with one of a stepped parameter's value names reads as its step; of
// names that start alike the longest that fits ("1/8T" is not "1/8").
bool valueNamed(const ParamSpec& row, const char* text, double& out) {
    size_t best = 0;
    for (int i = 0; i < row.valueCount; ++i) {
        const size_t n = std::strlen(row.valueNames[i]);
        if (n > best && std::strncmp(text, row.valueNames[i], n) == 0) {
            out = i;
            best = n;
        }
    }
    return best > 0;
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
