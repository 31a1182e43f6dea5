// The audio thread processing while the main thread loads and saves state and the editor
// sets values, with the decay worker running: built under ThreadSanitizer by test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "extensions.h"
#include "gui_queue.h"
#include "params.h"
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
