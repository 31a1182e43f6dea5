// The LV2 edition through lilv, as LV2 hosts load it: its description, and its sound
// against the CLAP plug-in's for the same input and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "alloc_counter.h"
#include "busy_load.h"
#include "lock_counter.h"
#include "lv2_figures.h"
#include "lv2_host.h"
#include "param_table.h"
#include "test_host.h"

using namespace lv2host;

namespace {

struct Settings {
    double values[PARAM_COUNT];  // decay, bass cut, mix, pre-delay, output
};

// An impulse, then a short noise burst, then silence.
float inputSample(int channel, long t) {
    if (t == 0) return 0.8f;
    if (t >= 3000 && t < 4000) {
        std::mt19937 gen(unsigned(t * 2 + channel));
        return std::uniform_real_distribution<float>(-0.5f, 0.5f)(gen);
    }
    return 0.0f;
}

using Output = std::vector<float>;  // interleaved L, R

Output renderClap(double rate, const Settings& s, long frames, uint32_t block) {
    testhost::Library lib;
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    testhost::InputEvents ev;
    for (int id = 0; id < PARAM_COUNT; ++id) ev.value(clap_id(id), s.values[id]);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    EXPECT_TRUE(inst.plugin->activate(inst.plugin, rate, 1, block));
    inst.plugin->start_processing(inst.plugin);
    testhost::AudioBlock b(2, 2, block);
    Output out;
    for (long t0 = 0; t0 < frames; t0 += block) {
        for (uint32_t i = 0; i < block; ++i)
            for (uint32_t c = 0; c < 2; ++c) b.in32(c)[i] = inputSample(int(c), t0 + i);
        inst.plugin->process(inst.plugin, &b.process);
        for (uint32_t i = 0; i < block; ++i) {
            out.push_back(b.out32(0)[i]);
            out.push_back(b.out32(1)[i]);
        }
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    return out;
}

// Runs of `block` frames (the last one shorter); the host announces no maximum.
Output renderLv2(World& w, double rate, const Settings& s, long frames, uint32_t block) {
    Plugin p(w, rate, block);
    for (int id = 0; id < PARAM_COUNT; ++id) p.control[PORT_PARAM0 + uint32_t(id)] = float(s.values[id]);
    p.activate();
    Output out;
    for (long t0 = 0; t0 < frames; t0 += block) {
        const uint32_t n = uint32_t(std::min<long>(block, frames - t0));
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < 2; ++c) p.in[c][i] = inputSample(int(c), t0 + i);
        p.run(n);
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(p.out[0][i]);
            out.push_back(p.out[1][i]);
        }
    }
    return out;
}

std::string str(const LilvNode* n) { return n ? lilv_node_as_string(n) : ""; }

}  // namespace

TEST(Lv2, description_states_the_ports_ranges_units_and_scale_points) {
    World w;
    ASSERT_EQ(lilv_plugin_get_num_ports(w.plugin), uint32_t(PORT_COUNT));
    LilvNode* unitPred = w.uri("http://lv2plug.in/ns/extensions/units#unit");
    LilvNode* audio = w.uri(LV2_CORE__AudioPort);
    LilvNode* control = w.uri(LV2_CORE__ControlPort);
    LilvNode* input = w.uri(LV2_CORE__InputPort);
    LilvNode* output = w.uri(LV2_CORE__OutputPort);
    const char* units[PARAM_COUNT] = {"s", "", "pc", "ms", "db"};
    // Generic editors add the unit to the name themselves: the names carry none.
    const char* names[PARAM_COUNT] = {"Decay at 500 Hz", "Bass cut", "Mix", "Pre-delay", "Output"};
    for (uint32_t i = 0; i < PORT_COUNT; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
        ASSERT_TRUE(port);
        EXPECT_EQ(lilv_port_is_a(w.plugin, port, audio), i < PORT_PARAM0) << i;
        EXPECT_EQ(lilv_port_is_a(w.plugin, port, control), i >= PORT_PARAM0) << i;
        const bool isInput = i < 2 || (i >= PORT_PARAM0 && i < PORT_PARAM0 + PARAM_COUNT) || i == PORT_FREEWHEEL;
        EXPECT_EQ(lilv_port_is_a(w.plugin, port, input), isInput) << i;
        EXPECT_EQ(lilv_port_is_a(w.plugin, port, output), !isInput) << i;
    }
    for (int id = 0; id < PARAM_COUNT; ++id) {
        SCOPED_TRACE(PD[id].name);
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, PORT_PARAM0 + uint32_t(id));
        LilvNode* name = lilv_port_get_name(w.plugin, port);
        EXPECT_EQ(str(name), names[id]);
        lilv_node_free(name);
        LilvNode *def, *min, *max;
        lilv_port_get_range(w.plugin, port, &def, &min, &max);
        EXPECT_FLOAT_EQ(lilv_node_as_float(def), float(PD[id].def));
        EXPECT_FLOAT_EQ(lilv_node_as_float(min), float(PD[id].min));
        EXPECT_FLOAT_EQ(lilv_node_as_float(max), float(PD[id].max));
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        LilvNodes* unit = lilv_port_get_value(w.plugin, port, unitPred);
        const std::string expected = units[id][0] ? std::string("http://lv2plug.in/ns/extensions/units#") + units[id] : "";
        EXPECT_EQ(unit ? str(lilv_nodes_get_first(unit)) : "", expected);
        lilv_nodes_free(unit);
    }
    // The bass cut: an integer enumeration with its four labels.
    const LilvPort* bass = lilv_plugin_get_port_by_index(w.plugin, PORT_PARAM0 + P_BASS);
    EXPECT_TRUE(lilv_port_has_property(w.plugin, bass, w.uri(LV2_CORE__integer)));
    EXPECT_TRUE(lilv_port_has_property(w.plugin, bass, w.uri(LV2_CORE__enumeration)));
    LilvScalePoints* points = lilv_port_get_scale_points(w.plugin, bass);
    std::map<int, std::string> labels;
    LILV_FOREACH(scale_points, it, points) {
        const LilvScalePoint* sp = lilv_scale_points_get(points, it);
        labels[int(lilv_node_as_float(lilv_scale_point_get_value(sp)))] = str(lilv_scale_point_get_label(sp));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(labels, (std::map<int, std::string>{{0, "off"}, {1, "100 Hz"}, {2, "200 Hz"}, {3, "400 Hz"}}));
    // The maker, by which hosts group and credit the plug-in.
    LilvNode* maintainer = lilv_plugin_get_author_name(w.plugin);
    EXPECT_EQ(str(maintainer), "Orbwell");
    lilv_node_free(maintainer);
    LilvNode* homepage = lilv_plugin_get_author_homepage(w.plugin);
    EXPECT_EQ(str(homepage), "https://orbwell.com");
    lilv_node_free(homepage);
    // Real-time capable, no required feature, and the editor as an X11 UI.
    EXPECT_TRUE(lilv_plugin_has_feature(w.plugin, w.uri(LV2_CORE__hardRTCapable)));
    LilvNodes* required = lilv_plugin_get_required_features(w.plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    LilvUIs* uis = lilv_plugin_get_uis(w.plugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_TRUE(lilv_ui_is_a(ui, w.uri("http://lv2plug.in/ns/extensions/ui#X11UI")));
    lilv_uis_free(uis);
}

TEST(Lv2, sounds_sample_for_sample_like_the_clap_plugin) {
    World w;
    const Settings settings[] = {
        {{2.0, 0, 30, 0, 0}},
        {{1.0, 3, 100, 35, 6}},
        {{3.8, 1, 55, 200, -12}},
    };
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (const Settings& s : settings) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, decay " << s.values[0]);
            const long frames = long(rate * 0.5) / 256 * 256;
            const Output clap = renderClap(rate, s, frames, 256);
            const Output lv2 = renderLv2(w, rate, s, frames, 256);
            ASSERT_EQ(clap.size(), lv2.size());
            EXPECT_EQ(0, std::memcmp(clap.data(), lv2.data(), clap.size() * sizeof(float)));
            double energy = 0;
            for (size_t i = 8000; i < clap.size(); ++i) energy += double(clap[i]) * clap[i];
            EXPECT_GT(energy, 1e-3);  // the comparison is of a real tail
        }
}

// As a host that connects the ports to their session values only at the first run (and
// freewheels through an export), with a decay change at `changeAt` frames.
Output renderLv2Export(World& w, const Settings& s, long frames, long changeAt, float newDecay, bool loaded) {
    Plugin p(w, 48000, 256);
    p.activate();  // the ports still hold the defaults
    for (int id = 0; id < PARAM_COUNT; ++id) p.control[PORT_PARAM0 + uint32_t(id)] = float(s.values[id]);
    p.control[PORT_FREEWHEEL] = 1;
    std::unique_ptr<BusyLoad> load(loaded ? new BusyLoad : nullptr);
    Output out;
    for (long t0 = 0; t0 < frames; t0 += 256) {
        if (t0 == changeAt) p.control[PORT_PARAM0 + P_DECAY] = newDecay;
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t c = 0; c < 2; ++c) p.in[c][i] = inputSample(int(c), t0 + i);
        p.run(256);
        for (uint32_t i = 0; i < 256; ++i) {
            out.push_back(p.out[0][i]);
            out.push_back(p.out[1][i]);
        }
        if (loaded) std::this_thread::yield();
    }
    return out;
}

TEST(Lv2, an_export_plays_the_session_values_from_the_first_sample_and_repeats_exactly) {
    World w;
    const Settings s{{3.5, 2, 40, 25, -3}};
    const long frames = 48000 / 256 * 256, changeAt = 256 * 60;  // the change falls in the ringing tail
    const Output first = renderLv2Export(w, s, frames, changeAt, 1.2f, false);
    const Output second = renderLv2Export(w, s, frames, changeAt, 1.2f, true);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
    // Until the change: the CLAP plug-in activated at these values, sample for sample (the
    // plate, the bass cut, the mix, the output, and a pre-delay that does not glide in).
    const Output clap = renderClap(48000, s, changeAt, 256);
    EXPECT_EQ(0, std::memcmp(first.data(), clap.data(), clap.size() * sizeof(float)));
    // After it, the plate changes.
    const Output clapOn = renderClap(48000, s, frames, 256);
    EXPECT_NE(0, std::memcmp(first.data(), clapOn.data(), clapOn.size() * sizeof(float)));
}

TEST(Lv2, any_run_length_gives_the_same_output) {
    World w;
    const Settings s{{2.0, 0, 40, 10, 0}};
    const long frames = 24000;
    const Output reference = renderLv2(w, 48000, s, frames, 256);
    // Without an announced maximum the plug-in assumes 4096; longer runs go in pieces.
    for (uint32_t len : {1u, 4096u, 6000u}) {
        SCOPED_TRACE(len);
        const Output out = renderLv2(w, 48000, s, frames, len);
        ASSERT_EQ(out.size(), reference.size());
        EXPECT_EQ(0, std::memcmp(out.data(), reference.data(), out.size() * sizeof(float)));
    }
}

TEST(Lv2, a_decay_change_on_the_port_crossfades_and_run_never_allocates_or_locks) {
    World w;
    Plugin p(w, 48000, 256);
    p.activate();
    for (int i = 0; i < 20; ++i) p.run(256);  // past the first blocks' set-up
    EXPECT_FLOAT_EQ(p.control[PORT_PLATE_DECAY], 2.0f);
    p.control[PORT_PARAM0 + P_DECAY] = 3.1f;
    bool damper = false;
    long blocks = 0;
    {
        HeapScope heap;
        locks::Scope locked;
        // The worker synthesises meanwhile, however long the machine lets it take (the
        // guard only ends a hang); the plate's decay moves through the crossfade.
        const auto start = std::chrono::steady_clock::now();
        for (; std::fabs(p.control[PORT_PLATE_DECAY] - 3.1f) > 1e-6f &&
               std::chrono::steady_clock::now() - start < std::chrono::minutes(5);
             ++blocks) {
            for (uint32_t i = 0; i < 256; ++i)
                p.in[0][i] = p.in[1][i] = float(0.1 * std::sin(0.05 * double(blocks * 256 + i)));
            p.run(256);
            damper |= p.control[PORT_DAMPER] > 0.5f;
            std::this_thread::yield();
        }
        EXPECT_EQ(heap.allocated(), 0);
        EXPECT_EQ(heap.released(), 0);
        EXPECT_EQ(locked.count(), 0);
    }
    EXPECT_FLOAT_EQ(p.control[PORT_PLATE_DECAY], 3.1f);
    EXPECT_TRUE(damper);
    EXPECT_EQ(p.control[PORT_RATE], 48000.0f);

    // Deactivated: silence. Re-activated: the plate sounds again, with the new decay.
    p.deactivate();
    p.in[0][0] = p.in[1][0] = 1.0f;
    p.run(256);
    for (float v : p.out[0]) EXPECT_EQ(v, 0.0f);
    p.activate();
    p.run(256);
    float peak = 0;
    for (int b = 0; b < 40; ++b) {
        p.in[0][0] = p.in[1][0] = b == 0 ? 1.0f : 0.0f;
        p.run(256);
        for (float v : p.out[0]) peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 1e-4f);
    EXPECT_FLOAT_EQ(p.control[PORT_PLATE_DECAY], 3.1f);
}

TEST(Lv2, the_editor_takes_untouched_output_ports_for_no_figures) {
    // A host that shows the editor before the first block sends the ports' zeros.
    EngineFigures f;
    for (uint32_t port = PORT_PLATE_DECAY; port <= PORT_RATE; ++port) EXPECT_TRUE(f.take(port, 0.0));
    EXPECT_FALSE(f.take(PORT_PARAM0, 3.0));
    EXPECT_EQ(f.shownPlate(3.0), 3.0);  // the decay parameter, not a plate of 0 s
    EXPECT_EQ(f.rate, 0.0);
    // Then the plug-in reports.
    f.take(PORT_PLATE_DECAY, 2.5);
    f.take(PORT_RATE, 44100);
    EXPECT_EQ(f.shownPlate(3.0), 2.5);
    EXPECT_EQ(f.rate, 44100.0);
}

TEST(Lv2, the_mono_in_edition_is_listed_beside_the_stereo_one_and_sounds_as_clap_with_a_mono_input) {
    World w(TARNEL_LV2_MONO_URI);
    LilvNode* monoName = lilv_plugin_get_name(w.plugin);
    LilvNode* stereoUri = lilv_new_uri(w.world, TARNEL_LV2_URI);
    const LilvPlugin* stereo = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), stereoUri);
    ASSERT_TRUE(stereo);
    LilvNode* stereoName = lilv_plugin_get_name(stereo);
    EXPECT_EQ(str(monoName), str(stereoName) + " (mono in)");
    lilv_node_free(monoName);
    lilv_node_free(stereoName);
    lilv_node_free(stereoUri);
    // The same ports but the second input, in the same order.
    ASSERT_EQ(lilv_plugin_get_num_ports(w.plugin), MONO_IN.count());
    for (uint32_t i = 0; i < MONO_IN.count(); ++i) {
        const LilvPort* m = lilv_plugin_get_port_by_index(w.plugin, i);
        const LilvPort* s = lilv_plugin_get_port_by_index(stereo, MONO_IN.stereo(i));
        const std::string ms = str(lilv_port_get_symbol(w.plugin, m));
        EXPECT_EQ(ms, i == 0 ? "in" : str(lilv_port_get_symbol(stereo, s))) << i;
    }

    // An impulse and a burst through the one input: the CLAP plug-in with its input port
    // switched to mono gives the same samples.
    const Settings s{{2.5, 1, 60, 15, -2}};  // values a float port holds exactly
    const long frames = 24000 / 256 * 256;
    testhost::Library lib;
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    auto cap = inst.ext<clap_plugin_configurable_audio_ports_t>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
    clap_audio_port_configuration_request_t mono{true, 0, 1, CLAP_PORT_MONO, nullptr};
    ASSERT_TRUE(cap->apply_configuration(inst.plugin, &mono, 1));
    testhost::InputEvents ev;
    for (int id = 0; id < PARAM_COUNT; ++id) ev.value(clap_id(id), s.values[id]);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    ASSERT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, 256));
    inst.plugin->start_processing(inst.plugin);
    Plugin p(w, 48000, 256, MONO_IN);
    for (int id = 0; id < PARAM_COUNT; ++id) p.control[PORT_PARAM0 + uint32_t(id)] = float(s.values[id]);
    p.activate();
    testhost::AudioBlock b(1, 2, 256);
    double energy = 0;
    for (long t0 = 0; t0 < frames; t0 += 256) {
        for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = p.in[0][i] = inputSample(0, t0 + i);
        inst.plugin->process(inst.plugin, &b.process);
        p.run(256);
        for (uint32_t c = 0; c < 2; ++c) {
            ASSERT_EQ(0, std::memcmp(b.out32(c), p.out[c].data(), 256 * sizeof(float))) << t0 << " channel " << c;
            for (uint32_t i = 0; i < 256; ++i) energy += double(p.out[c][i]) * p.out[c][i];
        }
    }
    EXPECT_GT(energy, 1e-3);
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
}

// Studio's LV2 edition with a designed plate sounds as Studio's CLAP plug-in at the same
// values, sample for sample; its description lists the plate's ports after the others.
TEST(Lv2, the_studio_edition_designs_its_plate_as_the_clap_studio_plugin_does) {
    double values[ALL_PARAMS];
    for (int id = 0; id < ALL_PARAMS; ++id) values[id] = PD[id].def;
    // Values a float port holds exactly.
    const std::pair<int, double> design[] = {{P_DECAY, 2.5},  {P_MIX, 60},      {P_MATERIAL, 2}, {P_LENGTH, 1.25},
                                             {P_WIDTH, 0.75}, {P_THICKNESS, 1}, {P_LEFT_X, 0.25}, {P_BRIGHTNESS, 70}};
    for (auto [id, v] : design) values[id] = v;
    const long frames = 12000 / 256 * 256;

    testhost::Library lib(testhost::STUDIO_PATH);
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    testhost::InputEvents ev;
    for (int id = 0; id < ALL_PARAMS; ++id) ev.value(clap_id(id), values[id]);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    ASSERT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, 256));
    inst.plugin->start_processing(inst.plugin);
    testhost::AudioBlock b(2, 2, 256);

    World w(TARNEL_LV2_STUDIO_URI);
    ASSERT_EQ(lilv_plugin_get_num_ports(w.plugin), STUDIO_STEREO_IN.count());
    const LilvPort* thickness = lilv_plugin_get_port_by_index(w.plugin, paramPort(P_THICKNESS));
    EXPECT_EQ(str(lilv_port_get_symbol(w.plugin, thickness)), "thickness");
    Plugin p(w, 48000, 256, STUDIO_STEREO_IN);
    for (int id = 0; id < ALL_PARAMS; ++id) p.control[paramPort(id)] = float(values[id]);
    p.activate();

    Output clap, lv2;
    for (long t0 = 0; t0 < frames; t0 += 256) {
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t c = 0; c < 2; ++c) b.in32(c)[i] = p.in[c][i] = inputSample(int(c), t0 + i);
        inst.plugin->process(inst.plugin, &b.process);
        p.run(256);
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t c = 0; c < 2; ++c) {
                clap.push_back(b.out32(c)[i]);
                lv2.push_back(p.out[c][i]);
            }
    }
    inst.plugin->stop_processing(inst.plugin);
    inst.plugin->deactivate(inst.plugin);
    EXPECT_EQ(clap, lv2);
    EXPECT_NE(clap, renderClap(48000, Settings{{2.5, 0, 60, 0, 0}}, frames, 256)) << "the design is heard";
}

// What a generic host's controls show, for every edition: the maker; control names that
// leave the unit to units:unit; outputs with a range and a default within it, so a meter
// reads them; the freewheel port designated and kept off editors that honour notOnGUI.
TEST(Lv2, every_edition_reads_well_in_a_generic_host) {
    for (const char* uri : {TARNEL_LV2_URI, TARNEL_LV2_MONO_URI, TARNEL_LV2_STUDIO_URI, TARNEL_LV2_STUDIO_MONO_URI}) {
        SCOPED_TRACE(uri);
        World w(uri);
        ASSERT_NE(w.plugin, nullptr);
        LilvNode* maker = lilv_plugin_get_author_name(w.plugin);
        EXPECT_EQ(str(maker), "Orbwell");
        lilv_node_free(maker);
        LilvNode* home = lilv_plugin_get_author_homepage(w.plugin);
        EXPECT_EQ(str(home), "https://orbwell.com");
        lilv_node_free(home);
        LilvNode* unitPred = w.uri("http://lv2plug.in/ns/extensions/units#unit");
        LilvNode* control = w.uri(LV2_CORE__ControlPort);
        LilvNode* output = w.uri(LV2_CORE__OutputPort);
        LilvNode* designation = w.uri(LV2_CORE__designation);
        int freewheel = 0;
        const uint32_t ports = lilv_plugin_get_num_ports(w.plugin);
        std::vector<float> lo(ports), hi(ports), def(ports);
        lilv_plugin_get_port_ranges_float(w.plugin, lo.data(), hi.data(), def.data());
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
            if (!lilv_port_is_a(w.plugin, port, control)) continue;
            LilvNode* name = lilv_port_get_name(w.plugin, port);
            const std::string n = str(name);
            lilv_node_free(name);
            LilvNodes* unit = lilv_port_get_value(w.plugin, port, unitPred);
            if (unit) {
                EXPECT_EQ(n.find(" ("), std::string::npos) << n << ": the unit twice in a generic host";
            }
            lilv_nodes_free(unit);
            if (lilv_port_is_a(w.plugin, port, output)) {
                EXPECT_LT(lo[i], hi[i]) << n;
                EXPECT_TRUE(def[i] >= lo[i] && def[i] <= hi[i]) << n;
            }
            LilvNodes* d = lilv_port_get_value(w.plugin, port, designation);
            if (d && str(lilv_nodes_get_first(d)) == LV2_CORE__freeWheeling) {
                ++freewheel;
                EXPECT_TRUE(lilv_port_has_property(w.plugin, port, w.uri("http://lv2plug.in/ns/ext/port-props#notOnGUI")));
                EXPECT_TRUE(lilv_port_has_property(w.plugin, port, w.uri(LV2_CORE__toggled)));
                EXPECT_EQ(n, "Offline render (set by the host)");
            }
            lilv_nodes_free(d);
        }
        EXPECT_EQ(freewheel, 1);
    }
}

// The LV2 editions refuse the rates the engine cannot be built for, as the CLAP ones do.
TEST(Lv2, instantiation_refuses_rates_the_engine_cannot_size) {
    World w;
    for (const double rate : {0.0, -1.0, 1408000.5, 1e20, 1.7e308, double(INFINITY), std::nan("")}) {
        LilvInstance* instance = lilv_plugin_instantiate(w.plugin, rate, nullptr);
        EXPECT_EQ(instance, nullptr) << rate;
        if (instance) lilv_instance_free(instance);
    }
    LilvInstance* highest = lilv_plugin_instantiate(w.plugin, 1408000, nullptr);
    EXPECT_NE(highest, nullptr);
    if (highest) lilv_instance_free(highest);
}
