// The audio process callback.
#include "process.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "denormals.h"
#include "gui_queue.h"
#include "params.h"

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

using Clock = std::chrono::steady_clock;

tarnel::Setting snapshot(const Plugin& p) {
    const double predelay = p.values[P_PREDELAY].load();
    return {(p.values[P_DECAY].load() - 1.0) / 2.8, p.values[P_MIX].load() / 100,
            (p.values[P_OUTPUT].load() + 24) / 48, predelay > 0 ? std::sqrt(predelay / 200) : 0.0,
            p.values[P_BASS].load()};
}

// The decay heard now: while a new response fades in, the way between the two decays.
double shownDecay(const tarnel::Reverb& e) {
    if (!e.fading) return e.activeDecay;
    return e.activeDecay + (double(e.fadePos) / double(e.fadeLen)) * (e.incomingDecay - e.activeDecay);
}

// Takes a finished set from the worker into the engine's pending slot: an exchange of
// handles, so the worker gets back whatever the slot held and releases it on its own
// thread. A set made for another rate is left with the worker, which drops it.
void takeWorkerResult(Worker& w, tarnel::Reverb& e) {
    if (w.ready.load() != 1) return;
    if (w.result && e.fits(*w.result)) {
        w.result.swap(e.pendingSet);
        e.pending = true;
        e.pendingDecay = w.resultDecay;
    }
    w.ready.store(0);
}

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
        for (uint32_t i = 0; i < n; ++i) out[0][i] = T((l[i] + r[i]) * 0.5f);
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

float peak(const float* a, const float* b, uint32_t n) {
    float m = 0;
    for (uint32_t i = 0; i < n; ++i) m = std::max({m, std::fabs(a[i]), std::fabs(b[i])});
    return m;
}

}  // namespace

clap_process_status pl_process(const clap_plugin_t* plugin, const clap_process_t* process) {
    DenormalGuard denormals;
    Plugin& p = rec(plugin);
    const uint32_t n = process->frames_count;
    try {
        apply_events(p, process->in_events);
        emit_gui(p, process->out_events);
        if (!p.active.load() || !p.engine || !p.worker || process->audio_inputs_count == 0 ||
            process->audio_outputs_count == 0 || !process->audio_inputs || !process->audio_outputs) {
            zeroOut(process);
            return CLAP_PROCESS_CONTINUE;
        }
        if (n == 0) return CLAP_PROCESS_CONTINUE;
        if (p.inL.size() < n) {  // a host beyond the block size it announced
            for (std::vector<float>* v : {&p.inL, &p.inR, &p.outL, &p.outR}) v->assign(size_t(n) + 16, 0.0f);
        }
    } catch (...) {
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }
    tarnel::Reverb& e = *p.engine;
    Worker& w = *p.worker;

    if (p.paramsChanged.exchange(false)) {
        p.setting = snapshot(p);
        p.quietSamples = 0;
        w.requested.exchange(p.values[P_DECAY].load());  // picked up at the worker's next check
    }
    if (p.resetRequest.exchange(false)) {
        p.setting = snapshot(p);
        e.clearHistory();
        p.quietSamples = 0;
        p.idle.store(false);
    }
    takeWorkerResult(w, e);
    p.damperMoving.store(e.busy() || w.busy.load() || std::fabs(p.values[P_DECAY].load() - e.activeDecay) > 0.005);

    const bool stereoIn = readInput(process->audio_inputs[0], n, p.inL.data(), p.inR.data());
    const float peakIn = peak(p.inL.data(), p.inR.data(), n);
    if (p.idle.load() && (peakIn >= 1e-6f || e.busy())) {
        p.idle.store(false);
        p.quietSamples = 0;
    }
    if (p.idle.load()) {
        p.currentDecay.store(shownDecay(e));
        zeroOut(process);
        return CLAP_PROCESS_CONTINUE;
    }

    const auto t0 = Clock::now();
    e.process(p.inL.data(), stereoIn ? p.inR.data() : nullptr, p.outL.data(), p.outR.data(), int(n), p.setting);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    p.cpuLoad.store(0.9 * p.cpuLoad.load() + 0.1 * (elapsed / (n / p.sampleRate)));
    p.currentDecay.store(shownDecay(e));

    const double peakOut = peak(p.outL.data(), p.outR.data(), n);
    clap_audio_buffer_t& out = process->audio_outputs[0];
    if (out.data32)
        writeChannels(out.data32, out.channel_count, n, p.outL.data(), p.outR.data());
    else if (out.data64)
        writeChannels(out.data64, out.channel_count, n, p.outL.data(), p.outR.data());
    out.constant_mask = 0;

    if (peakIn < 1e-6f && peakOut < 3e-5 && !e.busy())
        p.quietSamples += n;
    else
        p.quietSamples = 0;
    if (p.quietSamples >= int64_t(2 * p.sampleRate) && !p.idle.load()) {
        p.idle.store(true);
        p.cpuLoad.exchange(0);
        e.clearHistory();
    }
    return CLAP_PROCESS_CONTINUE;
}
