// The library's only export: the CLAP entry table, the plug-in factory and, where the
// edition has them, the preset discovery factory. Built once per edition, with
// TARNEL_EDITION naming it.
#include <cstring>

#include "plugin.h"
#include "preset_discovery.h"

namespace {

const Edition& EDITION = TARNEL_EDITION;

uint32_t fac_count(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* fac_desc(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? EDITION.descriptor : nullptr;
}

// [main-thread]
const clap_plugin_t* create(const clap_plugin_factory_t*, const clap_host_t* host, const char* plugin_id) {
    if (!plugin_id || std::strcmp(plugin_id, EDITION.descriptor->id) != 0) return nullptr;
    return createInstance(host, EDITION);
}

const clap_plugin_factory_t FACTORY = {fac_count, fac_desc, create};

bool entry_init(const char*) { return true; }
void entry_deinit() {}

const void* entry_factory(const char* factory_id) {
    if (!factory_id) return nullptr;
    if (std::strcmp(factory_id, CLAP_PLUGIN_FACTORY_ID) == 0) return &FACTORY;
    if (EDITION.presetDiscovery && (std::strcmp(factory_id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
                                    std::strcmp(factory_id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0))
        return &PRESET_DISCOVERY_FACTORY;
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    TARNEL_CLAP_VERSION, entry_init, entry_deinit, entry_factory};
