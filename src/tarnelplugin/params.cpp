// The parameter table and the CLAP params extension.
#include "params.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../engine/c_number.h"
#include "../engine/loss.h"
#include "gui_queue.h"

static const char* const N_BASS[] = {"0 (off)", "1 (100 Hz)", "2 (200 Hz)", "3 (400 Hz)"};

const ParamDef PD[PARAM_COUNT] = {
    {"Decay (s at 500 Hz)", 1.0, 3.8, 2.0, nullptr, 0},
    {"Bass cut", 0.0, 3.0, 0.0, N_BASS, 4},
    {"Mix (%)", 0.0, 100.0, 30.0, nullptr, 0},
    {"Pre-delay (ms)", 0.0, 200.0, 0.0, nullptr, 0},
    {"Output (dB)", -24.0, 24.0, 0.0, nullptr, 0},
};

void paramText(int id, double v, char* out, uint32_t capacity) {
    using tarnel::printC;
    switch (id) {
        case P_DECAY: {
            // The band figures describe the decay as shown, so that a text read back by
            // a host's entry field shows the same text again.
            char shown[400];  // room for the digits of any double
            printC(shown, sizeof shown, "%.2f", v);
            const tarnel::loss::BandDecays t = tarnel::loss::bandDecays(tarnel::parseC(shown));
            printC(out, capacity, "%s s at 500 Hz (%.1f s at 125 Hz, %.2f s at 4 kHz)", shown, t.t125, t.t4k);
            break;
        }
        case P_BASS: {
            // Clamped before rounding: huge values name the last step, never overflow.
            const double last = PD[id].valueCount - 1;
            const long pos = std::lround(v < 0 ? 0 : v > last ? last : v);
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

void apply_events(Plugin& p, const clap_input_events_t* in) {
    if (!in) return;
    const uint32_t n = in->size(in);
    for (uint32_t i = 0; i < n; ++i) {
        const clap_event_header_t* h = in->get(in, i);
        if (!h || h->space_id != CLAP_CORE_EVENT_SPACE_ID || h->type != CLAP_EVENT_PARAM_VALUE) continue;
        const auto* ev = reinterpret_cast<const clap_event_param_value_t*>(h);
        if (ev->param_id >= PARAM_COUNT) continue;
        if (!(std::fabs(ev->value) <= DBL_MAX)) continue;
        p.values[ev->param_id].exchange(clampToRow(ev->param_id, ev->value));
        p.paramsChanged.exchange(true);
    }
}

namespace {

// [main-thread]
uint32_t par_count(const clap_plugin_t*) { return PARAM_COUNT; }

// [main-thread]
bool par_info(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
    if (index >= PARAM_COUNT) return false;
    const ParamDef& row = PD[index];
    std::memset(info, 0, sizeof *info);
    info->id = index;
    info->cookie = nullptr;
    info->flags = row.valueNames ? CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_ENUM
                                 : CLAP_PARAM_IS_AUTOMATABLE;
    std::snprintf(info->name, sizeof info->name, "%s", row.name);
    std::snprintf(info->module, sizeof info->module, "%s", "Tarnel 9");
    info->min_value = row.min;
    info->max_value = row.max;
    info->default_value = row.def;
    return true;
}

// [main-thread]
bool par_value(const clap_plugin_t* plugin, clap_id id, double* out) {
    if (id >= PARAM_COUNT) return false;
    *out = rec(plugin).values[id].load();
    return true;
}

// [main-thread]
bool par_v2t(const clap_plugin_t*, clap_id id, double value, char* out, uint32_t capacity) {
    if (id >= PARAM_COUNT || std::isnan(value)) return false;  // no text names a NaN
    paramText(int(id), value, out, capacity);
    return true;
}

// [main-thread]
bool par_t2v(const clap_plugin_t*, clap_id id, const char* text, double* out) {
    if (id >= PARAM_COUNT) return false;
    return paramParse(int(id), text ? text : "", *out);
}

// [active ? audio-thread : main-thread]
void par_flush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    Plugin& p = rec(plugin);
    try {
        apply_events(p, in);
        emit_gui(p, out);
        if (p.worker) p.worker->request(p.values[P_DECAY].load(), true);
    } catch (...) {
    }
}

}  // namespace

const clap_plugin_params_t EXT_PARAMS = {par_count, par_info, par_value, par_v2t, par_t2v, par_flush};
