// clap.preset-load: a factory preset chosen in the host's browser, by its load key, or
// one of the user's preset files, by its path.
#include <cstring>
#include <string>

#include "abi/clap_presets_abi.h"
#include "extensions.h"
#include "host.h"
#include "preset_apply.h"
#include "state.h"
#include "user_presets.h"

namespace {

const clap_host_preset_load_t* hostPresetLoad(const Plugin& p) {
    if (!p.host || !p.host->get_extension) return nullptr;
    auto ext = static_cast<const clap_host_preset_load_t*>(p.host->get_extension(p.host, CLAP_EXT_PRESET_LOAD));
    if (!ext) ext = static_cast<const clap_host_preset_load_t*>(p.host->get_extension(p.host, CLAP_EXT_PRESET_LOAD_COMPAT));
    return ext;
}

// A user preset file: its state text, the session's mix and output kept.
bool loadUserPreset(Plugin& p, const clap_host_preset_load_t* hostExt, const char* location, const char* key) {
    userpresets::Preset preset;
    std::string why;
    // A folder with a key: the key is the file in it (metadata listed a folder's presets by
    // path); a key that names a file outside the location is not followed.
    const std::string folder = std::string(location) + "/";
    const bool inFolder = key && std::strncmp(key, folder.c_str(), folder.size()) == 0 &&
                          std::string(key).find("/..") == std::string::npos;
    const std::string path = inFolder ? key : location;
    if (!userpresets::readFile(path, preset, why)) {
        if (hostExt && hostExt->on_error)
            hostExt->on_error(p.host, CLAP_PRESET_DISCOVERY_LOCATION_FILE, location, key, 0,
                              ("not a Tarnel 9 Studio preset: " + why).c_str());
        return false;
    }
    applyStateText(p, preset.state, true);
    rescanValues(p);
    if (hostExt && hostExt->loaded) hostExt->loaded(p.host, CLAP_PRESET_DISCOVERY_LOCATION_FILE, location, key);
    return true;
}

// [main-thread]
bool prl_from_location(const clap_plugin_t* plugin, uint32_t kind, const char* location, const char* key) {
    Plugin& p = rec(plugin);
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location) return loadUserPreset(p, hostPresetLoad(p), location, key);
    const FactoryPreset* preset =
        kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && !location ? findPreset(key) : nullptr;
    const clap_host_preset_load_t* hostExt = hostPresetLoad(p);
    if (!preset) {
        if (hostExt && hostExt->on_error) {
            const std::string message = kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location
                                            ? std::string("no Tarnel 9 Studio preset there")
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
