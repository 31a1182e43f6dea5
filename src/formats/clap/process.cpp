// The audio process callback.
#include "process.h"

#include <algorithm>
#include <cmath>

#include "denormals.h"
#include "gui_queue.h"
#include "params.h"

// The audio path knows nothing of the editor's window system.
#if defined(_X11_XLIB_H_) || defined(CAIRO_H)
#error "the process callback's includes reach X11 or cairo"
#endif

// Every channel marked constant: each bit names a channel whose samples are all equal.
static uint64_t allChannels(uint32_t count) { return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1; }

void zeroOut(const clap_process_t* process) {
    if (!process->audio_outputs) return;
    for (uint32_t b = 0; b < process->audio_outputs_count; ++b) {
        clap_audio_buffer_t& buf = process->audio_outputs[b];
        if (!buf.data32 && !buf.data64) continue;
        for (uint32_t c = 0; c < buf.channel_count; ++c) {
            if (buf.data32) {
                std::fill(buf.data32[c], buf.data32[c] + process->frames_count, 0.0f);
            } else {
                std::fill(buf.data64[c], buf.data64[c] + process->frames_count, 0.0);
            }
        }
        buf.constant_mask = allChannels(buf.channel_count);  // hosts may skip the silence
    }
}

namespace {

// The first input buffer as two float channels; a mono buffer feeds both. Answers
// whether it carried a second channel.
bool readInput(const clap_audio_buffer_t& in, uint32_t n, float* l, float* r) {
    if (in.channel_count > 0 && in.data32) {
        const float* c0 = in.data32[0];
        const float* c1 = in.channel_count > 1 ? in.data32[1] : c0;
        std::copy(c0, c0 + n, l);
        std::copy(c1, c1 + n, r);
    } else if (in.channel_count > 0 && in.data64) {
        const double* c0 = in.data64[0];
        const double* c1 = in.channel_count > 1 ? in.data64[1] : c0;
        for (uint32_t i = 0; i < n; ++i) {
            l[i] = float(c0[i]);
            r[i] = float(c1[i]);
        }
    } else {  // no channels, or no sample pointers: silence
        std::fill(l, l + n, 0.0f);
        std::fill(r, r + n, 0.0f);
        return true;
    }
    return in.channel_count > 1;
}

template <class T>
void writeChannels(T* const* out, uint32_t channels, uint32_t n, const float* l, const float* r) {
    if (channels == 1) {
        // Each half first: the sum of two samples near the float range's end stays in it.
        for (uint32_t i = 0; i < n; ++i) out[0][i] = T(l[i] * 0.5f + r[i] * 0.5f);
        return;
    }
    for (uint32_t c = 0; c < channels; ++c) {
        if (c > 1) {
            std::fill(out[c], out[c] + n, T(0));
            continue;
        }
        const float* src = c == 0 ? l : r;
        for (uint32_t i = 0; i < n; ++i) out[c][i] = T(src[i]);
    }
}

}  // namespace

namespace {

// The block's CLAP events for the instance's run loop, each applied as apply_events would.
class ClapEvents final : public tarnel::BlockEvents {
public:
    ClapEvents(Plugin& p, const clap_input_events_t* in) : p_(p), in_(in), count_(in ? in->size(in) : 0) {}
    uint32_t count() const override { return count_; }
    uint32_t time(uint32_t i) const override {
        const clap_event_header_t* h = in_->get(in_, i);
        return h ? h->time : 0;
    }
    void apply(uint32_t i) override { apply_event(p_, in_->get(in_, i)); }

private:
    Plugin& p_;
    const clap_input_events_t* in_;
    uint32_t count_;
};

bool canRun(const Plugin& p, const clap_process_t* process) {
    return p.core.runs() && process->audio_inputs_count > 0 && process->audio_outputs_count > 0 &&
           process->audio_inputs && process->audio_outputs;
}

}  // namespace

clap_process_status pl_process(const clap_plugin_t* plugin, const clap_process_t* process) {
    DenormalGuard denormals;
    Plugin& p = rec(plugin);
    const uint32_t n = process->frames_count;
    // A block the engine runs takes its events in its run loop; any other, here.
    const bool runs = canRun(p, process) && n > 0;
    try {
        if (!runs) apply_events(p, process->in_events);
        emit_gui(p, process->out_events);
        if (!canRun(p, process)) {
            zeroOut(process);
            return CLAP_PROCESS_CONTINUE;
        }
        if (n == 0) return CLAP_PROCESS_CONTINUE;
        p.core.fitBlock(n);  // a host beyond the block size it announced
    } catch (...) {
        if (runs) apply_events(p, process->in_events);
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }
    const bool stereoIn = readInput(process->audio_inputs[0], n, p.core.input(0), p.core.input(1));
    if (p.edition->tailFollowsResponse) {  // Studio's pre-delay in note values follows the host's tempo
        const clap_event_transport_t* t = process->transport;
        p.core.setTempo(t && (t->flags & CLAP_TRANSPORT_HAS_TEMPO) ? t->tempo : NAN);
    }
    ClapEvents events(p, process->in_events);
    const bool played = p.core.process(n, stereoIn, &events);
    // A response of another length: the host hears of the new tail on its main thread.
    if (p.edition->tailFollowsResponse && p.core.takeTailMove()) {
        p.tailChanged.store(true);
        if (p.host->request_callback) p.host->request_callback(p.host);
    }
    if (!played) {
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }
    clap_audio_buffer_t& out = process->audio_outputs[0];
    if (out.data32)
        writeChannels(out.data32, out.channel_count, n, p.core.output(0), p.core.output(1));
    else if (out.data64)
        writeChannels(out.data64, out.channel_count, n, p.core.output(0), p.core.output(1));
    out.constant_mask = 0;
    return CLAP_PROCESS_CONTINUE;
}
