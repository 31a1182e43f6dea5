#pragma once

// The static extension tables, one per CLAP extension, shared by all instances.
#include "abi/clap_presets_abi.h"
#include "plugin.h"

extern const clap_plugin_params_t EXT_PARAMS;
extern const clap_plugin_audio_ports_t EXT_PORTS;
extern const clap_plugin_configurable_audio_ports_t EXT_CAP;
extern const clap_plugin_state_t EXT_STATE;
extern const clap_plugin_latency_t EXT_LATENCY;
extern const clap_plugin_tail_t EXT_TAIL;
extern const clap_plugin_gui_t EXT_GUI;
extern const clap_plugin_timer_support_t EXT_TIMER;
extern const clap_plugin_render_t EXT_RENDER;
extern const clap_plugin_preset_load_t EXT_PRESET_LOAD;
