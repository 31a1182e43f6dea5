// The audio process callback.
#include "process.h"

#include "denormals.h"
#include "gui_queue.h"
#include "params.h"

void zeroOut(const clap_process_t* process) {
    for (uint32_t b = 0; b < process->audio_outputs_count; ++b) {
        const clap_audio_buffer_t& buf = process->audio_outputs[b];
        for (uint32_t c = 0; c < buf.channel_count; ++c) {
            if (buf.data32) {
                for (uint32_t i = 0; i < process->frames_count; ++i) buf.data32[c][i] = 0.0f;
            } else if (buf.data64) {
                for (uint32_t i = 0; i < process->frames_count; ++i) buf.data64[c][i] = 0.0;
            }
        }
    }
}

clap_process_status pl_process(const clap_plugin_t* plugin, const clap_process_t* process) {
    DenormalGuard denormals;
    Plugin& p = rec(plugin);
    try {
        apply_events(p, process->in_events);
        emit_gui(p, process->out_events);
    } catch (...) {
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }
    if (!p.active.load() || !p.engine || !p.worker || process->audio_inputs_count == 0 ||
        process->audio_outputs_count == 0) {
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }
    zeroOut(process);
    return CLAP_PROCESS_CONTINUE;
}
