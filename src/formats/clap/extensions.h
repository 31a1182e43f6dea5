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
extern const clap_plugin_remote_controls_t EXT_REMOTE_CONTROLS;
extern const clap_plugin_param_indication_t EXT_PARAM_INDICATION;
extern const clap_plugin_context_menu_t EXT_CONTEXT_MENU;
extern const clap_plugin_state_context_t EXT_STATE_CONTEXT;
extern const clap_plugin_thread_pool_t EXT_THREAD_POOL;

// [main-thread] A control's own menu action (value_menu.h) on parameter id, set as the
// editor sets values. False for an id or action it does not know, or a paste with
// nothing copied.
bool performValueAction(Plugin& p, clap_id id, int action);
