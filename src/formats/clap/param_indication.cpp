// The clap.param-indication extension: the host's colour for a mapped or automated
// parameter, shown by the editor as a thin ring round its control.
#include "extensions.h"

namespace {

uint32_t argb(const clap_color_t* c) {
    if (!c) return 0;
    const uint32_t v = uint32_t(c->alpha) << 24 | uint32_t(c->red) << 16 | uint32_t(c->green) << 8 | c->blue;
    return v ? v : 0xff000000u;  // transparent black still marks the control
}

bool known(const Plugin& p, clap_id id) { return id < uint32_t(p.edition->params.count); }

// [main-thread]
void pi_set_mapping(const clap_plugin_t* plugin, clap_id id, bool has_mapping, const clap_color_t* color, const char*,
                    const char*) {
    Plugin& p = rec(plugin);
    if (!known(p, id)) return;
    p.mappingColour[id] = has_mapping ? (color ? argb(color) : 0xffd09a10u) : 0;  // no colour given: the amber
}

// [main-thread]
void pi_set_automation(const clap_plugin_t* plugin, clap_id id, uint32_t state, const clap_color_t* color) {
    Plugin& p = rec(plugin);
    if (!known(p, id)) return;
    const bool shown = state != CLAP_PARAM_INDICATION_AUTOMATION_NONE && state <= CLAP_PARAM_INDICATION_AUTOMATION_OVERRIDING;
    p.automationColour[id] = shown ? (color ? argb(color) : 0xffd09a10u) : 0;
}

}  // namespace

const clap_plugin_param_indication_t EXT_PARAM_INDICATION = {pi_set_mapping, pi_set_automation};
