// The preset discovery factory: one provider with two locations, the factory presets inside
// the plug-in (loaded by their keys through clap.preset-load) and the user's own preset
// files (loaded by their paths).
#include "preset_discovery.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include <string>
#include <vector>

#include "plugin.h"
#include "presets.h"
#include "user_presets.h"

namespace {

const char PROVIDER_ID[] = "com.orbwell.tarnel9-studio.factory-presets";

const clap_preset_discovery_provider_descriptor_t PROVIDER_DESC = {
    TARNEL_CLAP_VERSION, PROVIDER_ID, "Tarnel 9 Studio factory presets", "Orbwell"};

// One provider as created for an indexer: the table itself is static.
struct Provider {
    clap_preset_discovery_provider_t provider;
    const clap_preset_discovery_indexer_t* indexer;
    std::string userFolder;  // the user presets' location, alive as long as the provider
};

const clap_preset_discovery_indexer_t* indexerOf(const clap_preset_discovery_provider_t* p) {
    return static_cast<const Provider*>(p->provider_data)->indexer;
}

bool pdp_init(const clap_preset_discovery_provider_t* p) {
    const clap_preset_discovery_indexer_t* indexer = indexerOf(p);
    if (!indexer || !indexer->declare_location) return false;
    const clap_preset_discovery_location_t location = {CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
                                                       "Tarnel 9 Studio factory presets",
                                                       CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    if (!indexer->declare_location(indexer, &location)) return false;
    std::string& folder = static_cast<Provider*>(p->provider_data)->userFolder;
    folder = userpresets::folder();
    if (folder.empty()) return true;
    if (indexer->declare_filetype) {
        const clap_preset_discovery_filetype_t type = {"Tarnel 9 Studio preset", "a user preset of Tarnel 9 Studio",
                                                       "preset"};
        indexer->declare_filetype(indexer, &type);
    }
    const clap_preset_discovery_location_t mine = {CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "Tarnel 9 Studio user presets",
                                                   CLAP_PRESET_DISCOVERY_LOCATION_FILE, folder.c_str()};
    indexer->declare_location(indexer, &mine);  // the factory presets stand without it
    return true;
}

void pdp_destroy(const clap_preset_discovery_provider_t* p) { delete static_cast<Provider*>(p->provider_data); }

// One user preset file, or every one in a folder (an indexer may hand either; a folder
// that does not exist yet holds none).
bool userMetadata(const char* location, const clap_preset_discovery_metadata_receiver_t* r) {
    const clap_universal_plugin_id_t pluginId = {"clap", STUDIO_PLUGIN_ID};
    std::vector<userpresets::Preset> found;
    struct stat st {};
    const bool file = stat(location, &st) == 0 && S_ISREG(st.st_mode);
    if (file) {
        userpresets::Preset one;
        std::string why;
        if (!userpresets::readFile(location, one, why)) {
            if (r->on_error) r->on_error(r, 0, ("not a Tarnel 9 Studio preset: " + why).c_str());
            return false;
        }
        found.push_back(one);
    } else {
        found = userpresets::list(location).presets;
    }
    for (const userpresets::Preset& preset : found) {
        if (!r->begin_preset || !r->begin_preset(r, preset.name.c_str(), file ? nullptr : preset.path.c_str()))
            break;
        if (r->add_plugin_id) r->add_plugin_id(r, &pluginId);
        if (r->set_flags) r->set_flags(r, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
    }
    return true;
}

bool pdp_get_metadata(const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                      const clap_preset_discovery_metadata_receiver_t* r) {
    if (r && kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location) return userMetadata(location, r);
    if (!r || kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location) return false;
    const clap_universal_plugin_id_t pluginId = {"clap", STUDIO_PLUGIN_ID};
    for (const FactoryPreset& preset : PRESETS) {
        if (!r->begin_preset || !r->begin_preset(r, preset.name, preset.key)) break;
        if (r->add_plugin_id) r->add_plugin_id(r, &pluginId);
        if (r->set_flags) r->set_flags(r, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        if (r->add_creator) r->add_creator(r, "Orbwell");
        if (r->set_description) r->set_description(r, preset.description);
        if (r->add_feature) r->add_feature(r, CLAP_PLUGIN_FEATURE_REVERB);
    }
    return true;
}

const void* pdp_get_extension(const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

uint32_t pdf_count(const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* pdf_get_descriptor(const clap_preset_discovery_factory_t*,
                                                                      uint32_t index) {
    return index == 0 ? &PROVIDER_DESC : nullptr;
}

const clap_preset_discovery_provider_t* pdf_create(const clap_preset_discovery_factory_t*,
                                                   const clap_preset_discovery_indexer_t* indexer,
                                                   const char* providerId) {
    if (!indexer || !providerId || std::strcmp(providerId, PROVIDER_ID) != 0) return nullptr;
    Provider* p = new (std::nothrow) Provider;
    if (!p) return nullptr;
    p->indexer = indexer;
    p->provider = {&PROVIDER_DESC, p, pdp_init, pdp_destroy, pdp_get_metadata, pdp_get_extension};
    return &p->provider;
}

}  // namespace

const clap_preset_discovery_factory_t PRESET_DISCOVERY_FACTORY = {pdf_count, pdf_get_descriptor, pdf_create};
