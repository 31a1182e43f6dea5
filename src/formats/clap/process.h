#pragma once

#include "plugin.h"

// [audio-thread] The CLAP process callback; always answers CLAP_PROCESS_CONTINUE.
clap_process_status pl_process(const clap_plugin_t* plugin, const clap_process_t* process);

// Fills every channel of every output buffer with frames_count zeros.
void zeroOut(const clap_process_t* process);
