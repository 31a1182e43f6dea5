// Activation, deactivation, start, stop and reset; the latency and tail extensions.
#include "lifecycle.h"

#include <cmath>

#include "extensions.h"
#include "host.h"
#include "params.h"

void stopAll(Plugin& p) { p.core.stop(); }

// [main-thread & !active]
bool pl_activate(const clap_plugin_t* plugin, double sample_rate, uint32_t, uint32_t max_frames) {
    Plugin& p = rec(plugin);
    // A render's synthesis inside the process call runs on the host's pool (Studio).
    p.hostPool.host = p.host;
    p.hostPool.pool = p.edition->sampleAccurate ? hostThreadPool(p) : nullptr;
    p.core.lendPool(p.hostPool.pool && p.hostPool.pool->request_exec ? &p.hostPool : nullptr);
    return p.core.activate(sample_rate, max_frames);
}

// [main-thread & active]
void pl_deactivate(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    p.core.deactivate();
}

// [audio-thread]
bool pl_start(const clap_plugin_t* plugin) {
    rec(plugin).core.requestReset();
    return true;
}

// [audio-thread]
void pl_stop(const clap_plugin_t*) {}

// [audio-thread]
void pl_reset(const clap_plugin_t* plugin) { rec(plugin).core.requestReset(); }

namespace {

// [main-thread]
uint32_t g_latency(const clap_plugin_t*) { return 0; }

// [main-thread & audio-thread] The response plus the pre-delay and a margin: the full
// 8-second response, or (Studio) the one heard now.
uint32_t g_tail(const clap_plugin_t* plugin) {
    const Plugin& p = rec(plugin);
    if (!p.edition->tailFollowsResponse)
        return uint32_t(std::lround((p.core.value(P_PREDELAY) * 0.001 + 8.0 + 0.1) * p.core.rate()));
    return uint32_t(std::lround((p.core.preDelaySeconds() + p.core.responseSeconds() + 0.1) * p.core.rate()));
}

}  // namespace

const clap_plugin_latency_t EXT_LATENCY = {g_latency};
const clap_plugin_tail_t EXT_TAIL = {g_tail};
