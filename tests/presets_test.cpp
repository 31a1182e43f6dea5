// The factory presets through the built .clap: the preset discovery factory as an indexer
// crawls it, and clap.preset-load as a host's browser uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "preset_indexer.h"
#include "presets.h"
#include "test_host.h"

using namespace testhost;

namespace {

enum { DECAY = 0, BASS = 1, MIX = 2, PREDELAY = 3, OUTPUT = 4 };

const clap_preset_discovery_factory_t* discoveryFactory(Library& lib, const char* id) {
    return static_cast<const clap_preset_discovery_factory_t*>(lib.entry()->get_factory(id));
}

}  // namespace

TEST(Presets, TheProviderListsEveryFactoryPresetOnceWithItsKey) {
    Library lib(STUDIO_PATH);
    for (const char* id : {CLAP_PRESET_DISCOVERY_FACTORY_ID, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT}) {
        const clap_preset_discovery_factory_t* factory = discoveryFactory(lib, id);
        ASSERT_NE(factory, nullptr) << id;
        ASSERT_EQ(factory->count(factory), 1u);
        const clap_preset_discovery_provider_descriptor_t* desc = factory->get_descriptor(factory, 0);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);

        Indexer indexer;
        EXPECT_EQ(factory->create(factory, &indexer.indexer, "no.such.provider"), nullptr);
        const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer.indexer, desc->id);
        ASSERT_NE(provider, nullptr);
        ASSERT_TRUE(provider->init(provider));
        ASSERT_EQ(indexer.locations.size(), 1u);
        const clap_preset_discovery_location_t& location = indexer.locations[0];
        EXPECT_EQ(location.kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN));
        EXPECT_EQ(location.location, nullptr);
        EXPECT_EQ(location.flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));

        ASSERT_TRUE(provider->get_metadata(provider, location.kind, location.location, &indexer.receiver));
        EXPECT_TRUE(indexer.errors.empty());
        ASSERT_EQ(indexer.presets.size(), size_t(PRESET_COUNT));
        std::map<std::string, int> keys;
        for (int i = 0; i < PRESET_COUNT; ++i) {
            const Indexer::Preset& p = indexer.presets[size_t(i)];
            EXPECT_EQ(p.name, PRESETS[i].name);
            EXPECT_EQ(p.key, PRESETS[i].key);
            EXPECT_FALSE(p.description.empty());
            EXPECT_EQ(p.pluginIds, std::vector<std::string>{std::string("clap:") + studioPluginId()});
            EXPECT_EQ(p.flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
            ++keys[p.key];
        }
        EXPECT_EQ(keys.size(), size_t(PRESET_COUNT)) << "every key once";
        // Listed by name, as LV2 hosts list them, the classic plate's come first, together.
        std::vector<std::pair<std::string, bool>> byName;
        for (int i = 0; i < PRESET_COUNT; ++i) byName.push_back({indexer.presets[size_t(i)].name, PRESETS[i].design != nullptr});
        std::sort(byName.begin(), byName.end());
        for (size_t i = 0; i < byName.size(); ++i) EXPECT_EQ(byName[i].second, i >= 8) << byName[i].first;
        // Files are not this provider's: asking for one gives nothing.
        Indexer other;
        EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", &other.receiver));
        EXPECT_TRUE(other.presets.empty());
        provider->destroy(provider);
    }
}

TEST(Presets, LoadingAPresetSetsThePlateAndKeepsMixAndOutput) {
    Library lib(STUDIO_PATH);
    for (int i = 0; i < PRESET_COUNT; ++i) {
        FakeHost host;
        Instance inst(lib, host);
        const auto* load = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
        ASSERT_NE(load, nullptr);
        // The user's balance, set before the preset, on a plate of the user's.
        const clap_plugin_state_t* state = inst.state();
        InStream before("0=2\n1=0\n2=77\n3=0\n4=-4.5\n5=2\n6=1.3\n16=90\n");
        ASSERT_TRUE(state->load(inst.plugin, &before.stream));
        host.rescans.clear();

        ASSERT_TRUE(load->from_location(inst.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, PRESETS[i].key));
        EXPECT_DOUBLE_EQ(inst.value(DECAY), PRESETS[i].decay) << PRESETS[i].key;
        EXPECT_DOUBLE_EQ(inst.value(BASS), PRESETS[i].bassCut);
        EXPECT_DOUBLE_EQ(inst.value(PREDELAY), PRESETS[i].preDelay);
        EXPECT_DOUBLE_EQ(inst.value(MIX), 77);
        EXPECT_DOUBLE_EQ(inst.value(OUTPUT), -4.5);
        // The plate is the preset's: its design, or the classic plate; the tone stage neutral.
        for (int id = PARAM_COUNT; id < ALL_PARAMS; ++id)
            EXPECT_DOUBLE_EQ(inst.value(clap_id(id)), PRESETS[i].design && id <= P_BRIGHTNESS
                                                          ? PRESETS[i].design[id - PARAM_COUNT]
                                                          : PD[id].def)
                << PRESETS[i].key << " " << id;
        ASSERT_EQ(host.rescans.size(), 1u);
        EXPECT_TRUE(host.rescans[0] & CLAP_PARAM_RESCAN_VALUES);
        EXPECT_EQ(host.presetsLoaded, std::vector<std::string>{PRESETS[i].key});
        EXPECT_TRUE(host.presetErrors.empty());
    }
}

TEST(Presets, ABadLocationOrKeyIsRefusedWithAnErrorAndChangesNothing) {
    Library lib(STUDIO_PATH);
    struct Case {
        uint32_t kind;
        const char* location;
        const char* key;
    } cases[] = {
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "no-such-preset"},
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, ""},
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr},
        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/vocal-plate", "vocal-plate"},
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "somewhere", "vocal-plate"},
    };
    for (const Case& c : cases) {
        FakeHost host;
        Instance inst(lib, host);
        const auto* load = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD_COMPAT);
        ASSERT_NE(load, nullptr);
        double before[5];
        for (int id = 0; id < 5; ++id) before[id] = inst.value(clap_id(id));
        EXPECT_FALSE(load->from_location(inst.plugin, c.kind, c.location, c.key)) << (c.key ? c.key : "null");
        for (int id = 0; id < 5; ++id) EXPECT_EQ(inst.value(clap_id(id)), before[id]);
        EXPECT_EQ(host.presetErrors.size(), 1u);
        EXPECT_TRUE(host.presetsLoaded.empty());
        EXPECT_TRUE(host.rescans.empty());
    }
}
