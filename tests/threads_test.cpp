// The audio thread processing while the main thread loads and saves state and the editor
// sets values, with the decay worker running: built under ThreadSanitizer by test.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "extensions.h"
#include "gui_queue.h"
#include "params.h"
#include "response_cache.h"
#include "test_host.h"

using namespace testhost;

TEST(Threads, process_flush_state_and_editor_values_run_side_by_side) {
    FakeHost host;
    const clap_plugin_t* plugin = createInstance(&host.host);
    Plugin& p = rec(plugin);
    ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
    ASSERT_TRUE(plugin->start_processing(plugin));
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};  // the main thread's; the audio thread runs until there are enough

    std::thread audio([&] {
        AudioBlock b(2, 2, 256);
        OutputEvents out;
        b.process.out_events = &out.list;
        // At least 400 blocks, and on until the main thread has had its turns however
        // the machine schedules the two threads.
        for (int block = 0; block < 400 || rounds.load() < 20; ++block) {
            for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = (block * 256 + i) % 97 * 0.001f;
            plugin->process(plugin, &b.process);
            if (block % 10 == 0) {
                InputEvents ev;
                ev.value(P_MIX, block % 100);
                EXT_PARAMS.flush(plugin, &ev.list, &out.list);  // a flush while active is the audio thread's
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });

    int round = 0;
    while (!done) {
        editorGesture(p, P_DECAY, true);
        editorSetValue(p, P_DECAY, 1.5 + (round % 5) * 0.4);
        editorGesture(p, P_DECAY, false);
        editorSetValue(p, P_OUTPUT, -(round % 7));
        InStream in("0=2.5\n3=" + std::to_string(round % 50) + "\n");
        EXT_STATE.load(plugin, &in.stream);
        OutStream save;
        EXT_STATE.save(plugin, &save.stream);
        EXPECT_FALSE(save.data.empty());
        rounds.store(++round);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    audio.join();
    EXPECT_GE(round, 20);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

// Two instances activating at once, both missing the response cache, while a third
// instance's worker synthesises another decay: everything shared (the cache, the
// transform tables, the mode list) is safe, and all of them get the same response.
TEST(Threads, activations_and_a_worker_share_the_response_cache) {
    tarnel::ResponseCache::shared().clear();
    FakeHost host;
    const clap_plugin_t* busy = createInstance(&host.host);
    ASSERT_TRUE(busy->activate(busy, 8000, 1, 256));
    InputEvents change;
    change.value(P_DECAY, 3.1);
    EXT_PARAMS.flush(busy, &change.list, nullptr);  // wakes its worker

    const clap_plugin_t* twins[2] = {createInstance(&host.host), createInstance(&host.host)};
    for (const clap_plugin_t* t : twins) {
        InputEvents ev;
        ev.value(P_DECAY, 1.7);
        EXT_PARAMS.flush(t, &ev.list, nullptr);
    }
    std::thread other([&] { EXPECT_TRUE(twins[1]->activate(twins[1], 8000, 1, 256)); });
    EXPECT_TRUE(twins[0]->activate(twins[0], 8000, 1, 256));
    other.join();

    const tarnel::IRSet& a = *rec(twins[0]).core.engineForTests()->sw.sets[0];
    const tarnel::IRSet& b = *rec(twins[1]).core.engineForTests()->sw.sets[0];
    for (int t = 0; t < tarnel::TAIL_TIERS; ++t) {
        ASSERT_EQ(a.tailSpec[t].size(), b.tailSpec[t].size());
        EXPECT_TRUE(std::equal(a.tailSpec[t].begin(), a.tailSpec[t].end(), b.tailSpec[t].begin()));
    }
    EXPECT_TRUE(std::equal(a.shortSpec.begin(), a.shortSpec.end(), b.shortSpec.begin()));

    const Worker& w = rec(busy).core.supplyForTests()->worker();
    const auto t0 = std::chrono::steady_clock::now();
    while (w.ready.load() == 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(300))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(w.ready.load(), 1);
    for (const clap_plugin_t* p : {busy, twins[0], twins[1]}) {
        p->deactivate(p);
        p->destroy(p);
    }
}

// A decay change on its way through the worker when the host switches to offline: the
// first offline block settles it itself, and whatever the worker finishes meanwhile is
// left to the worker. Then back to real time.
TEST(Threads, an_offline_render_begins_while_the_worker_synthesises) {
    FakeHost host;
    const clap_plugin_t* plugin = createInstance(&host.host, STUDIO_EDITION);  // offline renders are Studio's
    Plugin& p = rec(plugin);
    ASSERT_TRUE(plugin->activate(plugin, 8000, 1, 256));
    ASSERT_TRUE(plugin->start_processing(plugin));
    AudioBlock b(2, 2, 256);
    for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = i % 13 * 0.01f;
    plugin->process(plugin, &b.process);  // sounding: changes crossfade
    InputEvents change;
    change.value(P_DECAY, 3.1);
    EXT_PARAMS.flush(plugin, &change.list, nullptr);  // wakes the worker

    auto render = static_cast<const clap_plugin_render_t*>(plugin->get_extension(plugin, "clap.render"));
    ASSERT_TRUE(render->set(plugin, CLAP_RENDER_OFFLINE));
    std::thread audio([&] {
        for (int block = 0; block < 200; ++block) plugin->process(plugin, &b.process);
    });
    audio.join();
    const double settled = tarnel::Reverb::plateDecay(3.1);
    EXPECT_EQ(p.core.engineForTests()->sw.heard.decay, settled);
    EXPECT_FALSE(p.core.engineForTests()->busy());

    ASSERT_TRUE(render->set(plugin, CLAP_RENDER_REALTIME));
    std::thread again([&] {
        for (int block = 0; block < 50; ++block) plugin->process(plugin, &b.process);
    });
    again.join();
    EXPECT_FALSE(p.core.supplyForTests()->worker().hold.load());
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}
