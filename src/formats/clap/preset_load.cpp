// clap.preset-load: a factory preset chosen in the host's browser, by its load key.
#include <string>

#include "abi/clap_presets_abi.h"
#include "extensions.h"
#include "host.h"
#include "presets.h"

namespace {

const clap_host_preset_load_t* hostPresetLoad(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    auto ext = static_cast<const clap_host_preset_load_t*>(p.host->get_extension(p.host, CLAP_EXT_PRESET_LOAD));
    if (!ext) ext = static_cast<const clap_host_preset_load_t*>(p.host->get_extension(p.host, CLAP_EXT_PRESET_LOAD_COMPAT));
    return ext;
}

// [main-thread]
bool prl_from_location(const clap_plugin_t* plugin, uint32_t kind, const char* location, const char* key) {
    Plugin& p = rec(plugin);
    const FactoryPreset* preset =
        kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && !location ? findPreset(key) : nullptr;
    const clap_host_preset_load_t* hostExt = hostPresetLoad(p);
    if (!preset) {
        if (hostExt && hostExt->on_error) {
            const std::string message = kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location
                                            ? std::string("Tarnel 9 Studio's presets are inside the plug-in, not in files")
                                            : "no factory preset \"" + std::string(key ? key : "") + "\"";
            hostExt->on_error(p.host, kind, location, key, 0, message.c_str());
        }
        return false;
    }
    applyPreset(p.core, *preset, p.edition->params);
    // Hosts that cache values learn of the new ones; the editor reads them at its next frame.
    rescanValues(p);
    if (hostExt && hostExt->loaded) hostExt->loaded(p.host, kind, location, key);
    return true;
}

}  // namespace

const clap_plugin_preset_load_t EXT_PRESET_LOAD = {prl_from_location};
