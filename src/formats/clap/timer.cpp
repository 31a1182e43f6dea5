// The timer-support extension: every 33 ms the editor publishes the status line, moves
// the meter's needle, handles its X events and redraws when something visible changed.
#include "editor.h"
#include "extensions.h"
#include "gui.h"
#include "gui_host.h"
#include "obx.h"
#include "params.h"

namespace {

// [main-thread, guiMutex held]
void publishStatus(Plugin& p, tarnelgui::Gui& g) {
    const bool dashes = p.edition->dashesBeforeActivation && !p.core.isActive();
    if (p.edition->params.designsPlate) g.plate = p.core.plate();  // Studio's graph: the designed plate
    const tarnel::Instance::Figures f = p.core.figures();
    p.feed.follow(g, f.cpuLoad, dashes ? 0 : p.core.rate(), f.idle, f.meterDecay, f.damperLit);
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
        // The host may have resized its window without set_size: an editor that follows
        // its host's window took that size.
        if (p.gui->window && p.gui->sizing.followsHost) {
            p.guiW = p.gui->winW;
            p.guiH = p.gui->winH;
        }
    } catch (...) {
        // A tick that failed (no memory for the status text or a frame) is skipped; the
        // next tick tries again.
    }
}

}  // namespace

const clap_plugin_timer_support_t EXT_TIMER = {on_timer};
