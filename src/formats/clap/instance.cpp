// Creation, destruction and extension lookup of an instance.
#include <cstring>
#include <new>

#include "editor.h"
#include "extensions.h"
#include "host.h"
#include "lifecycle.h"
#include "params.h"
#include "obx.h"
#include "process.h"

namespace {

// [main-thread]
bool pl_init(const clap_plugin_t*) { return true; }

// [main-thread] Asked for by the audio thread: a new tail to report.
void pl_main(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    if (!p.tailChanged.exchange(false) || !p.host->get_extension) return;
    auto* tail = static_cast<const clap_host_tail_t*>(p.host->get_extension(p.host, CLAP_EXT_TAIL));
    if (tail && tail->changed) tail->changed(p.host);
}

// [main-thread]
void pl_destroy(const clap_plugin_t* plugin) {
    Plugin* p = &rec(plugin);
    if (const clap_host_timer_support_t* timers = hostTimers(*p); timers && p->timerId != CLAP_INVALID_ID)
        timers->unregister_timer(p->host, p->timerId);
    p->timerId = CLAP_INVALID_ID;
    try {
        obx::Guard guard;
        std::lock_guard<std::recursive_mutex> lock(p->guiMutex);
        editorTeardown(*p);
        displayClose(*p);
    } catch (...) {
        // The editor's teardown failed half way; destroy has no answer to give, and the
        // engine and the record are still freed below.
    }
    stopAll(*p);
    delete p;
}

// [thread-safe]
const void* pl_ext(const clap_plugin_t* plugin, const char* id) {
    if (!id) return nullptr;
    const Edition& edition = *rec(plugin).edition;
    for (size_t i = 0; i < edition.extensionCount; ++i)
        if (std::strcmp(id, edition.extensions[i].id) == 0) return edition.extensions[i].table;
    return nullptr;
}

}  // namespace

// Studio places events at their samples and settles a moving decay or plate in steps;
// Tarnel 9 keeps every event at the block's start.
Plugin::Plugin(const Edition& e)
    : edition(&e),
      core({e.sampleAccurate ? tarnel::Instance::Timing::AtTheirSample : tarnel::Instance::Timing::AtBlockStart, e.settling,
            e.params.designsPlate, e.params.designsPlate}) {}

const clap_plugin_t* createInstance(const clap_host_t* host, const Edition& edition) {
    Plugin* p = new (std::nothrow) Plugin(edition);
    if (!p) return nullptr;
    p->host = host;
    p->plugin = {edition.descriptor, p,       pl_init,    pl_destroy, pl_activate, pl_deactivate,
                 pl_start,           pl_stop, pl_reset,   pl_process, pl_ext,      pl_main};
    return &p->plugin;
}
