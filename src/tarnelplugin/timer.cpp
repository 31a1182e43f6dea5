// The timer-support extension: every 33 ms the editor publishes the status line, moves
// the meter's needle, handles its X events and redraws when something visible changed.
#include <cmath>
#include <cstdio>

#include "../engine/c_number.h"
#include "editor.h"
#include "extensions.h"
#include "gui.h"
#include "obx.h"
#include "params.h"

namespace {

// [main-thread, guiMutex held]
void publishStatus(Plugin& p, tarnelgui::Gui& g) {
    char buf[160];
    tarnel::printC(buf, sizeof buf, "CPU %.1f %% of one core \u00b7 %.0f Hz%s", p.cpuLoad.load() * 100, p.sampleRate,
                  p.idle.load() ? " \u00b7 idle (silent input)" : "");
    const std::string text = buf;
    const size_t dot = text.find(" \u00b7 ");
    const std::string key = dot == std::string::npos ? "" : text.substr(dot);
    // The load is refreshed every 15th tick; a change of rate or idle state shows at once.
    if (++p.statusTick > 14 || key != p.statusKey || p.statusText.empty()) {
        p.statusTick = 0;
        p.statusKey = key;
        p.statusText = text;
    }
    const bool active = p.active.load();
    g.plateDecay = active ? p.currentDecay.load() : p.values[P_DECAY].load();
    g.damperMoving = active && p.damperMoving.load();
    if (std::fabs(g.plateDecay - g.needleDecay) < 0.002)
        g.needleDecay = g.plateDecay;
    else
        g.needleDecay += (g.plateDecay - g.needleDecay) * 0.2;
}

// [main-thread]
void on_timer(const clap_plugin_t* plugin, clap_id) {
    Plugin& p = rec(plugin);
    try {
        obx::Guard guard;
        std::unique_lock<std::recursive_mutex> lock(p.guiMutex, std::try_to_lock);
        if (!lock.owns_lock() || !p.gui) return;
        publishStatus(p, *p.gui);
        p.gui->pump();
    } catch (...) {
    }
}

}  // namespace

const clap_plugin_timer_support_t EXT_TIMER = {on_timer};
