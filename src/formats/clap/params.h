#pragma once

#include "param_table.h"
#include "plugin.h"

extern const clap_plugin_params_t EXT_PARAMS;

// [audio-thread & main-thread] Applies incoming parameter value events to `values`.
void apply_events(Plugin& p, const clap_input_events_t* in);
