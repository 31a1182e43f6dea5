#include "preset_indexer.h"

namespace testhost {

bool crawlPresets(const clap_plugin_entry_t* entry, const char* factoryId, Indexer& out) {
    auto factory = static_cast<const clap_preset_discovery_factory_t*>(entry->get_factory(factoryId));
    if (!factory || factory->count(factory) != 1) return false;
    const clap_preset_discovery_provider_descriptor_t* desc = factory->get_descriptor(factory, 0);
    const clap_preset_discovery_provider_t* provider = desc ? factory->create(factory, &out.indexer, desc->id) : nullptr;
    if (!provider) return false;
    bool ok = provider->init(provider);
    for (const clap_preset_discovery_location_t& l : out.locations)
        ok = ok && provider->get_metadata(provider, l.kind, l.location, &out.receiver);
    provider->destroy(provider);
    return ok && out.errors.empty();
}

}  // namespace testhost
