// One input and one output port, each switchable between mono and stereo.
#include <cstdio>
#include <cstring>

#include "extensions.h"

namespace {

// [main-thread]
uint32_t ap_count(const clap_plugin_t*, bool) { return 1; }

// [main-thread]
bool ap_get(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info) {
    if (index != 0) return false;
    const Plugin& p = rec(plugin);
    std::memset(info, 0, sizeof *info);
    const uint32_t channels = is_input ? p.inChannels.load() : p.outChannels.load();
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", is_input ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = channels;
    info->port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}

bool acceptable(const clap_audio_port_configuration_request_t& r) {
    if (r.port_index != 0) return false;
    if (r.channel_count != 1 && r.channel_count != 2) return false;
    if (!r.port_type) return true;
    return std::strcmp(r.port_type, r.channel_count == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO) == 0;
}

// [main-thread]
bool cap_can(const clap_plugin_t*, const clap_audio_port_configuration_request_t* requests, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (!acceptable(requests[i])) return false;
    return true;
}

// [main-thread & !active]
bool cap_apply(const clap_plugin_t* plugin, const clap_audio_port_configuration_request_t* requests,
               uint32_t count) {
    if (!cap_can(plugin, requests, count)) return false;
    Plugin& p = rec(plugin);
    for (uint32_t i = 0; i < count; ++i)
        (requests[i].is_input ? p.inChannels : p.outChannels).exchange(requests[i].channel_count);
    return true;
}

}  // namespace

const clap_plugin_audio_ports_t EXT_PORTS = {ap_count, ap_get};
const clap_plugin_configurable_audio_ports_t EXT_CAP = {cap_can, cap_apply};
