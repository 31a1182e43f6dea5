// The CLAP render extension: the host tells whether it renders in real time or offline.
#include "extensions.h"

namespace {

// [main-thread] The plug-in never needs real time: offline it settles decay changes
// within the block, which may take a moment, but gives the same render every time.
bool rnd_hard_realtime(const clap_plugin_t*) { return false; }

// [main-thread] Takes effect from the next process call.
bool rnd_set(const clap_plugin_t* plugin, clap_plugin_render_mode mode) {
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE) return false;
    rec(plugin).core.setOffline(mode == CLAP_RENDER_OFFLINE);
    return true;
}

}  // namespace

const clap_plugin_render_t EXT_RENDER = {rnd_hard_realtime, rnd_set};
