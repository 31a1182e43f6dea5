// The CLAP params extension.
#include "params.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c_number.h"
#include "loss.h"
#include "gui_queue.h"

void apply_event(Plugin& p, const clap_event_header_t* h) {
    if (!h || h->space_id != CLAP_CORE_EVENT_SPACE_ID) return;
    if (h->type == CLAP_EVENT_PARAM_VALUE) {
        const auto* ev = reinterpret_cast<const clap_event_param_value_t*>(h);
        if (ev->param_id >= uint32_t(p.edition->params.count)) return;
        if (!(std::fabs(ev->value) <= DBL_MAX)) return;
        p.core.setValue(int(ev->param_id), clampToRow(int(ev->param_id), ev->value));
    } else if (h->type == CLAP_EVENT_PARAM_MOD && p.edition->sampleAccurate) {
        const auto* ev = reinterpret_cast<const clap_event_param_mod_t*>(h);
        if (ev->param_id >= uint32_t(p.edition->params.count)) return;
        if (!(std::fabs(ev->amount) <= DBL_MAX)) return;
        // Beyond the range's span an offset means no more than the span.
        const double span = PD[ev->param_id].max - PD[ev->param_id].min;
        p.core.setModulation(int(ev->param_id), std::clamp(ev->amount, -span, span));
    }
}

void apply_events(Plugin& p, const clap_input_events_t* in) {
    if (!in) return;
    const uint32_t n = in->size(in);
    for (uint32_t i = 0; i < n; ++i) apply_event(p, in->get(in, i));
}

namespace {

// Whether a parameter id is one the instance's edition has.
bool known(const clap_plugin_t* plugin, uint32_t id) { return id < uint32_t(rec(plugin).edition->params.count); }

// [main-thread]
uint32_t par_count(const clap_plugin_t* plugin) { return uint32_t(rec(plugin).edition->params.count); }

// [main-thread]
bool par_info(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    if (!known(plugin, index)) return false;
    const ParamSpec& row = PD[index];
    std::memset(info, 0, sizeof *info);
    info->id = index;
    info->cookie = nullptr;
    info->flags = row.valueNames ? CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_ENUM
                                 : CLAP_PARAM_IS_AUTOMATABLE;
    if (rec(plugin).edition->sampleAccurate) info->flags |= CLAP_PARAM_IS_MODULATABLE;
    std::snprintf(info->name, sizeof info->name, "%s", row.name);
    std::snprintf(info->module, sizeof info->module, "%s", row.group == ParamGroup::Reverb  ? "Tarnel 9"
                                                                    : row.group == ParamGroup::Plate ? "Tarnel 9/Plate"
                                                                                                     : "Tarnel 9/Tone");
    info->min_value = row.min;
    info->max_value = row.max;
    info->default_value = row.def;
    return true;
}

// [main-thread]
bool par_value(const clap_plugin_t* plugin, clap_id id, double* out) {
    if (!known(plugin, id)) return false;
    *out = rec(plugin).core.value(id);
    return true;
}

// [main-thread]
bool par_v2t(const clap_plugin_t* plugin, clap_id id, double value, char* out, uint32_t capacity) {
    const Plugin& p = rec(plugin);
    const Edition& edition = *p.edition;
    if (!known(plugin, id) || (edition.textRefusesNaN && std::isnan(value))) return false;
    // Studio's decay text tells what its plate does with the value.
    const bool designs = edition.params.designsPlate;
    const tarnel::Plate plate = designs ? p.core.plate() : tarnel::Plate{};
    paramText(int(id), value, out, capacity, edition.decayTextAsShown ? DecayBands::AsShown : DecayBands::OfValue,
              designs ? &plate : nullptr);
    return true;
}

// [main-thread]
bool par_t2v(const clap_plugin_t* plugin, clap_id id, const char* text, double* out) {
    if (!known(plugin, id)) return false;
    if (rec(plugin).edition->textToValueInRange) return paramParseInRange(int(id), text ? text : "", *out);
    return paramParse(int(id), text ? text : "", *out);
}

// [active ? audio-thread : main-thread]
void par_flush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
    Plugin& p = rec(plugin);
    try {
        apply_events(p, in);
        emit_gui(p, out);
        p.core.requestResponse();
    } catch (...) {
        // A host's list that throws: the events applied so far stand, the editor's records
        // handed over are gone, and flush has no answer to give.
    }
}

}  // namespace

const clap_plugin_params_t EXT_PARAMS = {par_count, par_info, par_value, par_v2t, par_t2v, par_flush};
