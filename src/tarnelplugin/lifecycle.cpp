// Activation, deactivation, start, stop and reset; the latency and tail extensions.
#include "lifecycle.h"

#include <cmath>
#include <memory>
#include <vector>

#include "../engine/parallel.h"
#include "extensions.h"
#include "params.h"

void stopAll(Plugin& p) {
    if (p.worker) {
        Worker& w = *p.worker;
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            w.stop.exchange(true);
        }
        w.cv.notify_all();
        if (w.thread.joinable()) w.thread.join();
        p.worker.reset();
    }
    p.engine.reset();
}

// [main-thread & !active]
bool pl_activate(const clap_plugin_t* plugin, double sample_rate, uint32_t, uint32_t max_frames) {
    Plugin& p = rec(plugin);
    stopAll(p);
    if (!(std::isfinite(sample_rate) && sample_rate > 0)) return false;  // nothing to build for
    p.sampleRate = sample_rate;
    const double decay = p.values[P_DECAY].load();
    try {
        // Stored before it is filled, so that a failure half-way is freed by stopAll.
        p.engine = std::make_unique<tarnel::Reverb>();
        p.engine->configure(sample_rate);
        // From the process's response cache; a missing response is synthesised here,
        // spread over the machine's cores.
        p.engine->synthesiseFirst(decay, tarnel::machineThreads());
        p.worker = std::make_unique<Worker>();
        p.worker->start(p.engine->rate, decay);
        p.currentDecay.exchange(decay);
        for (std::vector<float>* v : {&p.inL, &p.inR, &p.outL, &p.outR}) v->assign(size_t(max_frames) + 16, 0.0f);
    } catch (...) {
        stopAll(p);
        return false;
    }
    p.resetRequest.exchange(true);
    p.active.exchange(true);
    return true;
}

// [main-thread & active]
void pl_deactivate(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    p.active.exchange(false);
    stopAll(p);
}

// [audio-thread]
bool pl_start(const clap_plugin_t* plugin) {
    rec(plugin).resetRequest.exchange(true);
    return true;
}

// [audio-thread]
void pl_stop(const clap_plugin_t*) {}

// [audio-thread]
void pl_reset(const clap_plugin_t* plugin) { rec(plugin).resetRequest.exchange(true); }

namespace {

// [main-thread]
uint32_t g_latency(const clap_plugin_t*) { return 0; }

// [main-thread & audio-thread] The full 8-second response plus the pre-delay and a margin.
uint32_t g_tail(const clap_plugin_t* plugin) {
    const Plugin& p = rec(plugin);
    return uint32_t(std::lround((p.values[P_PREDELAY].load() * 0.001 + 8.0 + 0.1) * p.sampleRate));
}

}  // namespace

const clap_plugin_latency_t EXT_LATENCY = {g_latency};
const clap_plugin_tail_t EXT_TAIL = {g_tail};
