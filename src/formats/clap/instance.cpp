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

// [main-thread]
void pl_main(const clap_plugin_t*) {}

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
    }
    stopAll(*p);
    delete p;
}

struct ExtEntry {
    const char* id;
    const void* table;
};

const ExtEntry EXTENSIONS[] = {
    {CLAP_EXT_GUI, &EXT_GUI},
    {CLAP_EXT_TIMER_SUPPORT, &EXT_TIMER},
    {CLAP_EXT_LATENCY, &EXT_LATENCY},
    {CLAP_EXT_TAIL, &EXT_TAIL},
    {CLAP_EXT_PARAMS, &EXT_PARAMS},
    {CLAP_EXT_AUDIO_PORTS, &EXT_PORTS},
    {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS, &EXT_CAP},
    {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT, &EXT_CAP},
    {CLAP_EXT_STATE, &EXT_STATE},
    {CLAP_EXT_RENDER, &EXT_RENDER},
    {CLAP_EXT_PRESET_LOAD, &EXT_PRESET_LOAD},
    {CLAP_EXT_PRESET_LOAD_COMPAT, &EXT_PRESET_LOAD},
};

// [thread-safe]
const void* pl_ext(const clap_plugin_t*, const char* id) {
    if (!id) return nullptr;
    for (const ExtEntry& e : EXTENSIONS)
        if (std::strcmp(id, e.id) == 0) return e.table;
    return nullptr;
}

}  // namespace

const clap_plugin_t* createInstance(const clap_host_t* host) {
    Plugin* p = new (std::nothrow) Plugin;
    if (!p) return nullptr;
    p->host = host;
    p->plugin = {&DESC,    p,        pl_init, pl_destroy,  pl_activate, pl_deactivate,
                 pl_start, pl_stop,  pl_reset, pl_process, pl_ext,      pl_main};
    return &p->plugin;
}
