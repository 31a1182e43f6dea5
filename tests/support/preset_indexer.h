#pragma once

// A preset indexer for tests, as a host's preset browser drives the plug-in's preset
// discovery factory: it records the locations the provider declares and, per preset, the
// metadata it reports.
#include <string>
#include <vector>

#include "clap_presets_abi.h"

namespace testhost {

// An indexer that records what the provider declares and what it reports per preset.
struct Indexer {
    struct Preset {
        std::string name, key, description;
        std::vector<std::string> pluginIds;
        uint32_t flags = 0;
    };
    std::vector<clap_preset_discovery_location_t> locations;
    std::vector<std::string> locationNames;
    std::vector<std::string> locationPaths;  // copied: the provider's strings live only as long as it
    std::vector<Preset> presets;
    std::vector<std::string> errors;
    clap_preset_discovery_indexer_t indexer{};
    clap_preset_discovery_metadata_receiver_t receiver{};

    Indexer() {
        indexer.clap_version = {1, 2, 2};
        indexer.name = "test indexer";
        indexer.indexer_data = this;
        indexer.declare_filetype = [](auto*, auto*) { return true; };
        indexer.declare_location = [](const clap_preset_discovery_indexer_t* i,
                                      const clap_preset_discovery_location_t* l) {
            auto& self = *static_cast<Indexer*>(i->indexer_data);
            self.locations.push_back(*l);
            self.locationNames.push_back(l->name ? l->name : "");
            self.locationPaths.push_back(l->location ? l->location : "");
            return true;
        };
        indexer.declare_soundpack = [](auto*, auto*) { return true; };
        indexer.get_extension = [](auto*, auto*) -> const void* { return nullptr; };

        receiver.receiver_data = this;
        receiver.on_error = [](const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* m) {
            self(r).errors.push_back(m ? m : "");
        };
        receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* r, const char* name,
                                   const char* key) {
            self(r).presets.push_back({name ? name : "", key ? key : "", "", {}, 0});
            return true;
        };
        receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* r,
                                    const clap_universal_plugin_id_t* id) {
            self(r).presets.back().pluginIds.push_back(std::string(id->abi) + ":" + id->id);
        };
        receiver.set_soundpack_id = [](auto*, auto*) {};
        receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
            self(r).presets.back().flags = flags;
        };
        receiver.add_creator = [](auto*, auto*) {};
        receiver.set_description = [](const clap_preset_discovery_metadata_receiver_t* r, const char* d) {
            self(r).presets.back().description = d ? d : "";
        };
        receiver.set_timestamps = [](auto*, clap_timestamp_t, clap_timestamp_t) {};
        receiver.add_feature = [](auto*, auto*) {};
        receiver.add_extra_info = [](auto*, auto*, auto*) {};
    }
    static Indexer& self(const clap_preset_discovery_metadata_receiver_t* r) {
        return *static_cast<Indexer*>(r->receiver_data);
    }
};

// Crawls the plug-in's one provider through the factory with this id: every location it
// declares, into `out`. False when any step fails.
bool crawlPresets(const clap_plugin_entry_t* entry, const char* factoryId, Indexer& out);

}  // namespace testhost
