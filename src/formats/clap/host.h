#pragma once

// Everything the plug-in calls in the host. Extensions are looked up at each use.
#include "plugin.h"

inline const clap_host_params_t* hostParams(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    return static_cast<const clap_host_params_t*>(p.host->get_extension(p.host, CLAP_EXT_PARAMS));
}

inline const clap_host_timer_support_t* hostTimers(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    return static_cast<const clap_host_timer_support_t*>(p.host->get_extension(p.host, CLAP_EXT_TIMER_SUPPORT));
}

inline const clap_host_thread_pool_t* hostThreadPool(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    return static_cast<const clap_host_thread_pool_t*>(p.host->get_extension(p.host, CLAP_EXT_THREAD_POOL));
}

inline const clap_host_context_menu_t* hostContextMenu(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    const void* menu = p.host->get_extension(p.host, CLAP_EXT_CONTEXT_MENU);
    if (!menu) menu = p.host->get_extension(p.host, CLAP_EXT_CONTEXT_MENU_COMPAT);
    return static_cast<const clap_host_context_menu_t*>(menu);
}

// [main-thread] Asks the host for a flush, so that queued editor events reach it.
inline void requestFlush(const Plugin& p) {
    if (const clap_host_params_t* hp = hostParams(p); hp && hp->request_flush) hp->request_flush(p.host);
}

// [main-thread] Tells the host that parameter values changed outside its events.
inline void rescanValues(const Plugin& p) {
    if (const clap_host_params_t* hp = hostParams(p); hp && hp->rescan) hp->rescan(p.host, CLAP_PARAM_RESCAN_VALUES);
}
