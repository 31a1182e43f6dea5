#pragma once

#include "plugin.h"

bool pl_activate(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames);
void pl_deactivate(const clap_plugin_t* plugin);
bool pl_start(const clap_plugin_t* plugin);
void pl_stop(const clap_plugin_t* plugin);
void pl_reset(const clap_plugin_t* plugin);

// [main-thread] Stops and joins the decay worker, then frees it and the engine.
void stopAll(Plugin& p);
