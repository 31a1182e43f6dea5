// The LV2 bundle's factory presets as lilv-based hosts find and apply them, against the
// CLAP plug-in's presets: the same names, the same three values, and mix and output left
// alone.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

#include "lv2_host.h"
#include "preset_indexer.h"
#include "presets.h"
#include "test_host.h"

namespace {

// The port values a preset sets, by port symbol.
using Values = std::map<std::string, double>;

struct UridMap {
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto& v = static_cast<UridMap*>(h)->uris;
                         for (size_t i = 0; i < v.size(); ++i)
                             if (v[i] == uri) return LV2_URID(i + 1);
                         v.emplace_back(uri);
                         return LV2_URID(v.size());
                     }};
};

// Every preset lilv relates to the edition, applied through lilv's state API to a live
// instance: label -> the ports it set. The instance's control buffers are checked too.
std::map<std::string, Values> lv2Presets(const char* pluginUri, PortLayout layout) {
    lv2host::World w(pluginUri);
    UridMap urids;
    std::map<std::string, Values> out;
    LilvNodes* presets = lilv_plugin_get_related(w.plugin, w.uri(LV2_PRESETS__Preset));
    LILV_FOREACH (nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(w.world, preset);
        LilvNodes* labels = lilv_world_find_nodes(w.world, preset, w.uri(LILV_NS_RDFS "label"), nullptr);
        EXPECT_EQ(lilv_nodes_size(labels), 1u);
        const std::string label = labels ? lilv_node_as_string(lilv_nodes_get_first(labels)) : "";
        lilv_nodes_free(labels);

        LilvState* state = lilv_state_new_from_world(w.world, &urids.map, preset);
        EXPECT_NE(state, nullptr) << label;
        if (!state) continue;
        lv2host::Plugin instance(w, 48000, 256, layout);
        const float mixBefore = instance.control[PORT_PARAM0 + 2], outputBefore = instance.control[PORT_PARAM0 + 4];
        Values& values = out[label];
        struct Context {
            Values* values;
            lv2host::World* world;
            lv2host::Plugin* instance;
            PortLayout layout;
            LV2_URID floatType;
        } context{&values, &w, &instance, layout, urids.map.map(urids.map.handle, LV2_ATOM__Float)};
        lilv_state_restore(
            state, instance.instance,
            [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
                auto* c = static_cast<Context*>(data);
                // Hosts write preset values straight into float control ports.
                ASSERT_EQ(type, c->floatType) << symbol;
                ASSERT_EQ(size, sizeof(float));
                const float v = *static_cast<const float*>(value);
                (*c->values)[symbol] = v;
                LilvNode* sym = lilv_new_string(c->world->world, symbol);
                const LilvPort* port = lilv_plugin_get_port_by_symbol(c->world->plugin, sym);
                lilv_node_free(sym);
                ASSERT_NE(port, nullptr) << symbol;
                const uint32_t index = lilv_port_get_index(c->world->plugin, port);
                for (uint32_t p = PORT_PARAM0; p < PORT_TIME; ++p)
                    if (c->layout.index(p) == index) c->instance->control[p] = v;
            },
            &context, 0, nullptr);
        EXPECT_EQ(instance.control[PORT_PARAM0 + 2], mixBefore) << label;
        EXPECT_EQ(instance.control[PORT_PARAM0 + 4], outputBefore) << label;
        lilv_state_free(state);
    }
    lilv_nodes_free(presets);
    return out;
}

// Studio's CLAP presets: each preset listed by its provider, loaded by its key into
// an instance whose mix and output were set first; name -> the plate's three values.
std::map<std::string, Values> clapPresets() {
    setenv("XDG_DATA_HOME", "/nonexistent-tarnel-test", 1);  // the factory presets alone
    testhost::Library lib(testhost::STUDIO_PATH);
    testhost::Indexer indexer;
    EXPECT_TRUE(testhost::crawlPresets(lib.entry(), CLAP_PRESET_DISCOVERY_FACTORY_ID, indexer));
    std::map<std::string, Values> out;
    for (const testhost::Indexer::Preset& p : indexer.presets) {
        if (findPreset(p.key.c_str())->design) continue;  // Studio's designed plates: not in the LV2 editions
        testhost::FakeHost host;
        testhost::Instance inst(lib, host);
        testhost::InStream balance("2=64\n4=-7\n");
        EXPECT_TRUE(inst.state()->load(inst.plugin, &balance.stream));
        auto load = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
        EXPECT_TRUE(load->from_location(inst.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, p.key.c_str()));
        EXPECT_EQ(inst.value(2), 64) << p.name;
        EXPECT_EQ(inst.value(4), -7) << p.name;
        out[p.name] = {{"decay", inst.value(0)}, {"bass_cut", inst.value(1)}, {"predelay", inst.value(3)}};
    }
    return out;
}

}  // namespace

TEST(Lv2Presets, both_editions_list_the_clap_presets_with_the_same_three_values_and_leave_mix_and_output) {
    const std::map<std::string, Values> clap = clapPresets();
    ASSERT_FALSE(clap.empty());
    for (auto [uri, layout] : {std::pair{"https://orbwell.com/plugins/tarnel9", STEREO_IN},
                               std::pair{"https://orbwell.com/plugins/tarnel9-mono", MONO_IN}}) {
        const std::map<std::string, Values> lv2 = lv2Presets(uri, layout);
        ASSERT_EQ(lv2.size(), clap.size()) << uri;
        for (const auto& [name, values] : clap) {
            ASSERT_TRUE(lv2.count(name)) << uri << ": no preset \"" << name << "\"";
            const Values& l = lv2.at(name);
            ASSERT_EQ(l.size(), 3u) << name << ": a preset sets decay, bass cut and pre-delay only";
            for (const auto& [symbol, value] : values) {
                ASSERT_TRUE(l.count(symbol)) << name << " " << symbol;
                // LV2 control ports are floats.
                EXPECT_EQ(l.at(symbol), float(value)) << name << " " << symbol;
            }
        }
    }
}

// The Studio editions list every preset, the designed plates among them, each with its
// plate's twelve values (the classic plate's for the classic presets).
TEST(Lv2Presets, the_studio_editions_list_every_preset_with_its_plate) {
    for (auto [uri, layout] : {std::pair{TARNEL_LV2_STUDIO_URI, STUDIO_STEREO_IN},
                               std::pair{TARNEL_LV2_STUDIO_MONO_URI, STUDIO_MONO_IN}}) {
        const std::map<std::string, Values> lv2 = lv2Presets(uri, layout);
        ASSERT_EQ(lv2.size(), size_t(PRESET_COUNT)) << uri;
        for (const FactoryPreset& p : PRESETS) {
            ASSERT_TRUE(lv2.count(p.name)) << uri << ": no preset \"" << p.name << "\"";
            const Values& v = lv2.at(p.name);
            ASSERT_EQ(v.size(), size_t(3 + DESIGN_VALUES + ALL_PARAMS - P_LOW_CUT)) << p.name;
            for (int id = P_LOW_CUT; id < ALL_PARAMS; ++id) EXPECT_EQ(v.at(PD[id].symbol), float(PD[id].def)) << p.name;
            EXPECT_EQ(v.at("decay"), float(p.decay)) << p.name;
            for (int k = 0; k < DESIGN_VALUES; ++k)
                EXPECT_EQ(v.at(PD[PARAM_COUNT + k].symbol), float(p.design ? p.design[k] : PD[PARAM_COUNT + k].def))
                    << p.name << " " << PD[PARAM_COUNT + k].symbol;
        }
    }
}
