#include "value_menu.h"

#include <atomic>
#include <cmath>

#include "param_table.h"

namespace {

// The copied value; NaN until something is copied.
std::atomic<double> copied{NAN};

}  // namespace

const char* valueActionLabel(int action) {
    switch (action) {
        case RESET_TO_DEFAULT: return "Reset to default";
        case COPY_VALUE: return "Copy value";
        case PASTE_VALUE: return "Paste value";
        default: return "";
    }
}

bool valueActionEnabled(int action) {
    return action == RESET_TO_DEFAULT || action == COPY_VALUE || (action == PASTE_VALUE && !std::isnan(copied.load()));
}

bool valueAction(int action, int id, double current, double& out) {
    if (id < 0 || id >= ALL_PARAMS) return false;
    switch (action) {
        case RESET_TO_DEFAULT: out = PD[id].def; return true;
        case COPY_VALUE:
            if (std::isfinite(current)) copied.store(current);
            return false;
        case PASTE_VALUE: {
            const double v = copied.load();
            if (std::isnan(v)) return false;
            out = clampToRow(id, v);
            return true;
        }
        default: return false;
    }
}
