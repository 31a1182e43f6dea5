// What Studio offers a modern CLAP host, driven as a host drives it through the built
// .clap: remote-control pages, parameter indication, the context menu, state contexts
// and the host's thread pool. Tarnel 9 offers none of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_host.h"

using namespace testhost;

namespace {

enum { DECAY = 0, BASS = 1, MIX = 2, PREDELAY = 3, OUTPUT = 4, THICKNESS = 8, TENSION = 9, BRIGHTNESS = 16 };

std::string save(const Instance& inst, const clap_plugin_state_context_t* sc, uint32_t context) {
    OutStream out;
    EXPECT_TRUE(sc ? sc->save(inst.plugin, &out.stream, context) : inst.state()->save(inst.plugin, &out.stream));
    return out.data;
}

void set(Instance& inst, clap_id id, double v) {
    InputEvents ev;
    ev.value(id, v);
    inst.params()->flush(inst.plugin, &ev.list, nullptr);
}

// A menu builder that keeps the entries it is given.
struct Menu {
    struct Item {
        std::string label;
        bool enabled;
        clap_id action;
    };
    std::vector<Item> items;
    clap_context_menu_builder_t builder{this, add, supports};
    static bool add(const clap_context_menu_builder_t* b, clap_context_menu_item_kind_t kind, const void* data) {
        if (kind != CLAP_CONTEXT_MENU_ITEM_ENTRY) return false;
        const auto* e = static_cast<const clap_context_menu_entry_t*>(data);
        static_cast<Menu*>(b->ctx)->items.push_back({e->label, e->is_enabled, e->action_id});
        return true;
    }
    static bool supports(const clap_context_menu_builder_t*, clap_context_menu_item_kind_t kind) {
        return kind == CLAP_CONTEXT_MENU_ITEM_ENTRY;
    }
};

}  // namespace

TEST(StudioHost, only_studio_offers_the_modern_host_extensions) {
    const char* ids[] = {"clap.remote-controls/2", "clap.remote-controls.draft/2", "clap.param-indication/4",
                         "clap.param-indication.draft/4", "clap.context-menu/1", "clap.context-menu.draft/0",
                         "clap.state-context/2", "clap.thread-pool"};
    for (const char* path : {STUDIO_PATH, CLASSIC_PATH}) {
        Library lib(path);
        FakeHost host;
        Instance inst(lib, host);
        for (const char* id : ids) EXPECT_EQ(inst.ext<void>(id) != nullptr, path == STUDIO_PATH) << path << " " << id;
    }
}

TEST(StudioHost, remote_control_pages_fit_an_eight_knob_controller) {
    Library lib(STUDIO_PATH);
    FakeHost host;
    Instance inst(lib, host);
    auto rc = inst.ext<clap_plugin_remote_controls_t>(CLAP_EXT_REMOTE_CONTROLS);
    ASSERT_EQ(rc->count(inst.plugin), 2u);
    const std::vector<std::pair<std::string, std::vector<clap_id>>> expected = {
        {"Plate", {DECAY, BASS, MIX, PREDELAY, OUTPUT, BRIGHTNESS, THICKNESS, TENSION}},
        {"Placement", {10, 11, 12, 13, 14, 15, 6, 7}},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        clap_remote_controls_page_t page;
        std::memset(&page, 0x5a, sizeof page);
        ASSERT_TRUE(rc->get(inst.plugin, i, &page));
        EXPECT_EQ(page.page_name, expected[i].first);
        EXPECT_EQ(page.page_id, i);
        EXPECT_FALSE(page.is_for_preset);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(page.param_ids[k], expected[i].second[size_t(k)]);
            clap_param_info_t info;
            EXPECT_TRUE(inst.params()->get_info(inst.plugin, page.param_ids[k], &info));  // a real parameter
        }
    }
    clap_remote_controls_page_t page;
    EXPECT_FALSE(rc->get(inst.plugin, 2, &page));
}

TEST(StudioHost, the_context_menu_resets_copies_and_pastes_a_value_through_the_host) {
    Library lib(STUDIO_PATH);
    FakeHost host;
    Instance inst(lib, host);
    auto cm = inst.ext<clap_plugin_context_menu_t>(CLAP_EXT_CONTEXT_MENU);
    const clap_context_menu_target_t mix{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, MIX};
    const clap_context_menu_target_t bass{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, BASS};
    const clap_context_menu_target_t global{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0};
    const clap_context_menu_target_t unknown{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, clap_id(999)};  // no edition has it

    Menu menu;
    ASSERT_TRUE(cm->populate(inst.plugin, &mix, &menu.builder));
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].label, "Reset to default");
    EXPECT_EQ(menu.items[1].label, "Copy value");
    EXPECT_EQ(menu.items[2].label, "Paste value");
    Menu none;
    EXPECT_TRUE(cm->populate(inst.plugin, &global, &none.builder));
    EXPECT_TRUE(cm->populate(inst.plugin, nullptr, &none.builder));
    EXPECT_TRUE(cm->populate(inst.plugin, &unknown, &none.builder));
    EXPECT_TRUE(none.items.empty());

    set(inst, MIX, 72.5);
    EXPECT_TRUE(cm->perform(inst.plugin, &mix, menu.items[1].action));  // copy
    Menu after;
    cm->populate(inst.plugin, &mix, &after.builder);
    EXPECT_TRUE(after.items[2].enabled);
    EXPECT_TRUE(cm->perform(inst.plugin, &mix, menu.items[0].action));  // reset
    EXPECT_EQ(inst.value(MIX), 30);
    EXPECT_TRUE(cm->perform(inst.plugin, &mix, menu.items[2].action));  // paste
    EXPECT_EQ(inst.value(MIX), 72.5);
    EXPECT_TRUE(cm->perform(inst.plugin, &bass, menu.items[2].action));  // pasted into a smaller range
    EXPECT_EQ(inst.value(BASS), 3);
    EXPECT_FALSE(cm->perform(inst.plugin, &mix, 99));
    EXPECT_FALSE(cm->perform(inst.plugin, &global, menu.items[0].action));
    EXPECT_FALSE(cm->perform(inst.plugin, &unknown, menu.items[0].action));

    // The host hears of each change in a gesture, as from the editor.
    OutputEvents out;
    inst.params()->flush(inst.plugin, nullptr, &out.list);
    EXPECT_NE(out.summary().find("b2 v2=30 e2"), std::string::npos) << out.summary();
    EXPECT_NE(out.summary().find("v1=3"), std::string::npos) << out.summary();
}

TEST(StudioHost, a_preset_saved_or_loaded_leaves_the_sessions_mix_and_output_alone) {
    Library lib(STUDIO_PATH);
    FakeHost host;
    Instance source(lib, host);
    auto sc = source.ext<clap_plugin_state_context_t>(CLAP_EXT_STATE_CONTEXT);
    set(source, DECAY, 3.1);
    set(source, MIX, 80);
    set(source, OUTPUT, -9);
    set(source, THICKNESS, 0.9);
    const std::string preset = save(source, sc, CLAP_STATE_CONTEXT_FOR_PRESET);
    const std::string project = save(source, sc, CLAP_STATE_CONTEXT_FOR_PROJECT);
    EXPECT_EQ(project, save(source, nullptr, 0));
    EXPECT_EQ(save(source, sc, CLAP_STATE_CONTEXT_FOR_DUPLICATE), project);
    EXPECT_EQ(preset.find("\n2="), std::string::npos) << preset;
    EXPECT_EQ(preset.find("\n4="), std::string::npos) << preset;

    // A session with its own mix and output: every way of loading the preset keeps them.
    struct Load {
        const char* name;
        const std::string* text;
        int context;  // 0: the plain state extension
    };
    const Load loads[] = {{"preset text, plain load", &preset, 0},
                          {"preset text, preset context", &preset, CLAP_STATE_CONTEXT_FOR_PRESET},
                          {"project text, preset context", &project, CLAP_STATE_CONTEXT_FOR_PRESET}};
    for (const Load& l : loads) {
        Instance target(lib, host);
        set(target, MIX, 15);
        set(target, OUTPUT, 4);
        InStream in(*l.text);
        auto tsc = target.ext<clap_plugin_state_context_t>(CLAP_EXT_STATE_CONTEXT);
        EXPECT_TRUE(l.context ? tsc->load(target.plugin, &in.stream, uint32_t(l.context))
                              : target.state()->load(target.plugin, &in.stream));
        EXPECT_EQ(target.value(DECAY), 3.1) << l.name;
        EXPECT_EQ(target.value(THICKNESS), 0.9) << l.name;
        EXPECT_EQ(target.value(MIX), 15) << l.name;
        EXPECT_EQ(target.value(OUTPUT), 4) << l.name;
    }
    // A project load takes everything.
    Instance target(lib, host);
    InStream in(project);
    EXPECT_TRUE(target.ext<clap_plugin_state_context_t>(CLAP_EXT_STATE_CONTEXT)
                    ->load(target.plugin, &in.stream, CLAP_STATE_CONTEXT_FOR_PROJECT));
    EXPECT_EQ(target.value(MIX), 80);
    EXPECT_EQ(target.value(OUTPUT), -9);
    // Tarnel 9 reads Studio's preset text as a whole state: the five values, the rest defaults.
    Library classic(CLASSIC_PATH);
    Instance t9(classic, host);
    set(t9, MIX, 15);
    InStream in9(preset);
    EXPECT_TRUE(t9.state()->load(t9.plugin, &in9.stream));
    EXPECT_EQ(t9.value(DECAY), 3.1);
    EXPECT_EQ(t9.value(MIX), 30);
}

// A render with a change of decay synthesises its new response inside the process call:
// on the host's pool when it has one that runs tasks, on our own threads when it refuses
// or has none. The sound is the same every way.
TEST(StudioHost, a_renders_synthesis_runs_on_the_hosts_thread_pool) {
    Library lib(STUDIO_PATH);
    auto renderWith = [&](FakeHost::Pool pool, double decay, FakeHost& host) {
        host.pool = pool;
        Instance inst(lib, host);
        host.poolPlugin = inst.plugin;
        inst.ext<clap_plugin_render_t>(CLAP_EXT_RENDER)->set(inst.plugin, CLAP_RENDER_OFFLINE);
        EXPECT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, 256));
        inst.plugin->start_processing(inst.plugin);
        AudioBlock b(2, 2, 256);
        std::mt19937 gen(9);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        std::vector<float> out;
        InputEvents ev;
        for (int k = 0; k < 100; ++k) {
            ev.clear();
            if (k == 40) ev.value(DECAY, decay, 100);
            b.process.in_events = &ev.list;
            for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = k < 50 ? noise(gen) : 0.0f;
            inst.plugin->process(inst.plugin, &b.process);
            out.insert(out.end(), b.out32(0), b.out32(0) + 256);
        }
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
        return out;
    };
    // Decays no other test asks for, so that each render synthesises.
    FakeHost runs, refuses, absent;
    const std::vector<float> pooled = renderWith(FakeHost::Pool::Runs, 3.17, runs);
    EXPECT_GT(runs.poolBatches, 0);
    EXPECT_GT(runs.poolTasks.load(), runs.poolBatches);
    const std::vector<float> own = renderWith(FakeHost::Pool::Refuses, 3.19, refuses);
    const std::vector<float> none = renderWith(FakeHost::Pool::Absent, 3.19, absent);
    EXPECT_EQ(refuses.poolBatches, 0);
    EXPECT_EQ(own, none);
    // The pool's response pushed out of the process's cache by six others, then made
    // again on our own threads: the same samples.
    for (int i = 0; i < 6; ++i) {
        FakeHost other;
        renderWith(FakeHost::Pool::Absent, 3.21 + 0.02 * i, other);
    }
    FakeHost again;
    EXPECT_EQ(renderWith(FakeHost::Pool::Absent, 3.17, again), pooled);
}
