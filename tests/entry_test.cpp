// The libraries as a host scans them: entry, factory, descriptor, instance creation and
// extension lookup, for Tarnel 9 and for Studio.
#include <gtest/gtest.h>

#include "test_host.h"

using namespace testhost;

namespace {

// What differs between the two libraries as a host scans them.
struct EditionCase {
    const char* path;
    const char* id;
    const char* name;
    bool studio;  // render, preset-load and the preset discovery factory
};
// The order matters: create_refuses_other_ids picks the other edition by index, 0 for the one
// without the Studio extras and 1 for Studio.
const EditionCase EDITIONS[] = {
    {CLASSIC_PATH, "com.orbwell.tarnel9", "Tarnel 9 (after Vantor 9 plate reverb)", false},
    {STUDIO_PATH, "com.orbwell.tarnel9-studio", "Tarnel 9 Studio", true},
};

}  // namespace

TEST(Entry, factory_offers_exactly_one_plugin) {
    for (const EditionCase& e : EDITIONS) {
        Library lib(e.path);
        EXPECT_EQ(lib.entry()->clap_version.major, 1u);
        EXPECT_EQ(lib.entry()->clap_version.minor, 2u);
        EXPECT_EQ(lib.entry()->clap_version.revision, 2u);
        // A known id with a suffix catches a lookup that compares only the beginning; a null id
        // must be answered with null instead of being read.
        EXPECT_EQ(lib.entry()->get_factory("clap.plugin-factory.x"), nullptr);
        EXPECT_EQ(lib.entry()->get_factory(nullptr), nullptr);
        // Only Studio offers its presets to the host's browser.
        for (const char* id : {"clap.preset-discovery-factory/2", "clap.preset-discovery-factory/draft-2"})
            EXPECT_EQ(lib.entry()->get_factory(id) != nullptr, e.studio) << e.name << " " << id;
        EXPECT_EQ(lib.entry()->get_factory("clap.preset-discovery-factory/1"), nullptr);
        const clap_plugin_factory_t* f = lib.factory();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get_plugin_count(f), 1u);
        // Index 1 is the first one past the end. 0xffffffff would turn into -1 in a signed
        // comparison and slip under the count.
        EXPECT_EQ(f->get_plugin_descriptor(f, 1), nullptr);
        EXPECT_EQ(f->get_plugin_descriptor(f, 0xffffffffu), nullptr);
    }
}

TEST(Entry, descriptor_fields) {
    for (const EditionCase& e : EDITIONS) {
        Library lib(e.path);
        const clap_plugin_descriptor_t* d = lib.factory()->get_plugin_descriptor(lib.factory(), 0);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->id, e.id);
        EXPECT_STREQ(d->name, e.name);
        EXPECT_STREQ(d->vendor, "Orbwell");
        EXPECT_STREQ(d->version, "1.3");
        ASSERT_NE(d->url, nullptr);
        ASSERT_NE(d->manual_url, nullptr);
        ASSERT_NE(d->support_url, nullptr);
        EXPECT_STREQ(d->url, "");
        EXPECT_STREQ(d->manual_url, "");
        EXPECT_STREQ(d->support_url, "");
        // Only this phrase is pinned; the rest of the description may change without touching the
        // test.
        EXPECT_NE(std::string(d->description).find("zero latency"), std::string::npos);
        ASSERT_NE(d->features, nullptr);
        EXPECT_STREQ(d->features[0], "audio-effect");
        EXPECT_STREQ(d->features[1], "reverb");
        EXPECT_STREQ(d->features[2], "stereo");
        // The host finds the end of the list by this null entry, so adding a feature means moving
        // the check along with it.
        EXPECT_EQ(d->features[3], nullptr);
    }
}

TEST(Entry, create_refuses_other_ids) {
    for (const EditionCase& e : EDITIONS) {
        Library lib(e.path);
        FakeHost host;
        auto f = lib.factory();
        // Near misses of the real ids: a shorter prefix, a trailing space, other case and Studio's
        // id one letter short. Only an exact match of the whole string refuses them all.
        for (const char* id : {"", "com.orbwell.tarnel", "com.orbwell.tarnel9 ", "COM.ORBWELL.TARNEL9",
                               "com.orbwell.tarnel9-studi"})
            EXPECT_EQ(f->create_plugin(f, &host.host, id), nullptr) << id;
        // Each library makes its own plug-in only.
        const char* other = e.studio ? EDITIONS[0].id : EDITIONS[1].id;
        EXPECT_EQ(f->create_plugin(f, &host.host, other), nullptr) << e.name;
        const clap_plugin_t* p = f->create_plugin(f, &host.host, e.id);
        ASSERT_NE(p, nullptr);
        // The pointers themselves are compared, so the instance must hand out the factory's own
        // descriptor and not a copy with equal contents.
        EXPECT_EQ(p->desc, f->get_plugin_descriptor(f, 0));
        EXPECT_TRUE(p->init(p));
        // Called although the test has activated nothing, so it must cope with an instance that is
        // merely initialised. After destroy, p must not be used again.
        p->on_main_thread(p);
        p->destroy(p);
    }
}

TEST(Entry, extension_lookup) {
    for (const EditionCase& e : EDITIONS) {
        Library lib(e.path);
        FakeHost host;
        // Declared last and therefore destroyed first, while the host and the library it came from
        // still exist.
        Instance inst(lib, host);
        const clap_plugin_t* p = inst.plugin;
        for (const char* id : {"clap.params", "clap.audio-ports", "clap.state", "clap.latency", "clap.tail",
                               "clap.configurable-audio-ports/1", "clap.gui", "clap.timer-support"})
            EXPECT_NE(p->get_extension(p, id), nullptr) << e.name << " " << id;
        // The draft id is an alias: both names must lead to the same struct, so hosts that know
        // only the older one get identical behaviour.
        EXPECT_EQ(p->get_extension(p, "clap.configurable-audio-ports/1"),
                  p->get_extension(p, "clap.configurable-audio-ports.draft1"));
        for (const char* id : {"clap.render", "clap.preset-load/2", "clap.preset-load.draft/2"})
            EXPECT_EQ(p->get_extension(p, id) != nullptr, e.studio) << e.name << " " << id;
        // Extensions that neither library offers, mixed with misspelt, shortened and lengthened
        // forms of ids that do exist.
        for (const char* id : {"clap.note-ports", "clap/render", "clap.voice-info", "clap.param", "", "clap.params/2"})
            EXPECT_EQ(p->get_extension(p, id), nullptr) << e.name << " " << id;
    }
}

TEST(Lifecycle, latency_is_zero_and_tail_follows_predelay_and_rate) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    auto latency = inst.ext<clap_plugin_latency_t>("clap.latency");
    auto tail = inst.ext<clap_plugin_tail_t>("clap.tail");
    EXPECT_EQ(latency->get(inst.plugin), 0u);
    // That is 8.1 seconds: 8.1 * 48000 = 388800, with no predelay added yet.
    EXPECT_EQ(tail->get(inst.plugin), 388800u);  // 48 kHz before any activation

    InputEvents ev;
    ev.value(3, 200);
    // No output event list is passed, so flush has to work without one.
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
    // Parameter 3 counts in milliseconds: 200 ms at 48 kHz add 9600 samples to the 388800.
    EXPECT_EQ(tail->get(inst.plugin), 398400u);

    // An activation stores its rate even when it cannot build the engine.
    InputEvents ev2;
    ev2.value(3, 37.5);
    inst.params()->flush(inst.plugin, &ev2.list, nullptr);
    // The return value is ignored on purpose, since the tail expected next holds whether or not
    // activation succeeds.
    inst.plugin->activate(inst.plugin, 44100, 32, 512);
    // 8.1 s at 44100 Hz are 357210 samples and 37.5 ms are 1653.75; the sum, 358863.75, is
    // reported as the whole number above it.
    EXPECT_EQ(tail->get(inst.plugin), 358864u);
    inst.plugin->deactivate(inst.plugin);
    EXPECT_EQ(latency->get(inst.plugin), 0u);
}
