// The factory presets through the built .clap: the preset discovery factory as an indexer
// crawls it, and clap.preset-load as a host's browser uses it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    setenv("XDG_DATA_HOME", "/nonexistent-tarnel-test", 1);  // no user presets here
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
        ASSERT_EQ(indexer.locations.size(), 2u);  // the factory presets, the user's folder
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
        // A file that is not one of its presets gives nothing.
        Indexer other;
        EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, STUDIO_PATH, &other.receiver));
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

// The user's preset files: a second location of the provider (user content), each preset
// listed by its path and loaded from it with the session's mix and output kept; a file that
// is not a preset, or a key outside the folder, is refused with an error.
TEST(Presets, UserPresetFilesAreListedAndLoadedByTheirPaths) {
    const std::string home = "/tmp/tarnel-user-presets-" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string folder = home + "/tarnel9/presets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Mine.preset") << "# Mine\n0=3.3\n2=99\n5=2\n";
    std::ofstream(folder + "/junk.preset") << "junk\n";
    Library lib(STUDIO_PATH);
    Indexer indexer;
    EXPECT_TRUE(crawlPresets(lib.entry(), CLAP_PRESET_DISCOVERY_FACTORY_ID, indexer));
    ASSERT_EQ(indexer.locations.size(), 2u);
    EXPECT_EQ(indexer.locations[1].kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
    EXPECT_EQ(indexer.locationPaths[1], folder);
    EXPECT_EQ(indexer.locations[1].flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
    ASSERT_EQ(indexer.presets.size(), size_t(PRESET_COUNT) + 1);
    const Indexer::Preset& mine = indexer.presets.back();
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(mine.key, folder + "/Mine.preset");

    FakeHost host;
    Instance inst(lib, host);
    const auto* load = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_TRUE(load->from_location(inst.plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE, folder.c_str(), mine.key.c_str()));
    EXPECT_EQ(inst.value(0), 3.3);
    EXPECT_EQ(inst.value(5), 2);
    EXPECT_EQ(inst.value(2), PD[P_MIX].def);  // the session's mix
    ASSERT_EQ(host.presetsLoaded.size(), 1u);
    for (const std::string& key : {folder + "/junk.preset", std::string("/etc/passwd"), folder + "/../../x"})
        EXPECT_FALSE(load->from_location(inst.plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE, folder.c_str(), key.c_str()))
            << key;
    EXPECT_EQ(host.presetErrors.size(), 3u);
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", "/nonexistent-tarnel-test", 1);
}
