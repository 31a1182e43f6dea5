#pragma once

#include "param_table.h"
#include "plugin.h"

extern const clap_plugin_params_t EXT_PARAMS;

// [audio-thread & main-thread] Applies one incoming event: a parameter value to
// `values`, a modulation amount (where the edition takes them) to `mods`. Other events
// are ignored.
void apply_event(Plugin& p, const clap_event_header_t* h);
// [audio-thread & main-thread] Applies every event of a list, in list order.
void apply_events(Plugin& p, const clap_input_events_t* in);
