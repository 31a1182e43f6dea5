// The editor's value and gesture callbacks and their report to the host.
#include <gtest/gtest.h>

#include <cmath>

#include "alloc_counter.h"
#include "gui_queue.h"
#include "lock_counter.h"
#include "params.h"
#include "test_host.h"

using namespace testhost;

namespace {

struct QueueFixture : ::testing::Test {
    FakeHost host;
    const clap_plugin_t* plugin = createInstance(&host.host);
    Plugin& p = rec(plugin);
    ~QueueFixture() override { plugin->destroy(plugin); }

    // What the host receives at the next flush, as "b0 v0=1.5 e0" and so on.
    std::string flushed() {
        OutputEvents out;
        EXT_PARAMS.flush(plugin, nullptr, &out.list);
        for (auto& r : out.records) EXPECT_EQ(r.size, r.type == CLAP_EVENT_PARAM_VALUE ? 56u : 20u);
        return out.summary();
    }
};

}  // namespace

TEST_F(QueueFixture, drag_is_one_gesture_around_its_values) {
    editorGesture(p, 2, true);
    editorSetValue(p, 2, 40);
    editorSetValue(p, 2, 45);
    editorGesture(p, 2, false);
    EXPECT_EQ(flushed(), "b2 v2=40 v2=45 e2");
    EXPECT_EQ(host.flushRequests, 4);
    EXPECT_EQ(p.core.value(2), 45);
    EXPECT_TRUE(p.core.valuesPendingForTests());
}

TEST_F(QueueFixture, value_without_gesture_is_wrapped_and_clamped) {
    editorSetValue(p, 1, 7);
    EXPECT_EQ(flushed(), "b1 v1=3 e1");
    EXPECT_EQ(p.core.value(1), 3);
}

TEST_F(QueueFixture, unchanged_value_sends_nothing) {
    editorSetValue(p, 2, 30);
    editorSetValue(p, 0, 0.5);  // clamps to 1.0, then differs from 2.0
    editorSetValue(p, 0, 0.2);  // clamps to 1.0 again: unchanged
    EXPECT_EQ(flushed(), "b0 v0=1 e0");
    EXPECT_EQ(host.flushRequests, 1);
}

TEST_F(QueueFixture, gesture_transitions) {
    struct Case {
        std::vector<std::pair<int, bool>> gestures;
        const char* expect;
    } cases[] = {
        {{{0, true}, {2, true}}, "b0 e0 b2"},
        {{{3, true}, {3, true}}, "b3 e3 b3"},
        {{{2, true}, {4, false}}, "b2"},
        {{{5, true}, {-1, true}, {1, false}}, ""},
    };
    for (const Case& c : cases) {
        p.gestures.open = -1;
        for (auto [id, begin] : c.gestures) editorGesture(p, id, begin);
        EXPECT_EQ(flushed(), c.expect);
    }
}

TEST_F(QueueFixture, closing_the_editor_mid_drag_ends_the_gesture) {
    editorGesture(p, 4, true);
    editorSetValue(p, 4, -6);
    const int before = host.flushRequests;
    editorClosed(p);
    EXPECT_EQ(host.flushRequests, before + 1);
    EXPECT_EQ(flushed(), "b4 v4=-6 e4");
    editorClosed(p);  // nothing open any more
    EXPECT_EQ(host.flushRequests, before + 1);
}

TEST_F(QueueFixture, flush_without_list_or_host_params_drops_or_keeps_events) {
    host.offerParams = false;
    editorSetValue(p, 3, 10);
    EXPECT_EQ(host.flushRequests, 0);  // no params extension: nothing asked
    EXT_PARAMS.flush(plugin, nullptr, nullptr);
    EXPECT_EQ(flushed(), "");

    editorSetValue(p, 3, 20);
    OutputEvents refusing;
    refusing.refuse = true;
    EXT_PARAMS.flush(plugin, nullptr, &refusing.list);
    EXPECT_EQ(flushed(), "");  // refused events are not queued again
}

TEST_F(QueueFixture, process_delivers_queued_events_while_inactive) {
    editorSetValue(p, 2, 50);
    AudioBlock block(2, 2, 16);
    OutputEvents out;
    block.process.out_events = &out.list;
    EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
    ASSERT_EQ(out.records.size(), 3u);
    EXPECT_EQ(out.records[1].value, 50);
}

// Knob drags of the mix and the decay while the audio thread processes: the queue grows on
// the editor's thread, and the process calls that hand its records over neither allocate
// nor release memory, in either library.
TEST(EditorQueueRealTime, dragging_knobs_while_processing_keeps_the_heap_off_the_audio_thread) {
    for (const Edition* edition : {&CLASSIC_EDITION, &STUDIO_EDITION}) {
        FakeHost host;
        const clap_plugin_t* plugin = createInstance(&host.host, *edition);
        Plugin& p = rec(plugin);
        ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
        AudioBlock block(2, 2, 256);
        OutputEvents out;
        out.records.reserve(4096);  // the host's list itself allocates nothing while counting
        block.process.out_events = &out.list;
        for (uint32_t i = 0; i < 256; ++i) block.in32(0)[i] = block.in32(1)[i] = float(0.1 * std::sin(0.05 * i));
        plugin->process(plugin, &block.process);  // the first call settles the engine in
        long allocated = 0, released = 0, delivered = 0;
        auto processCounted = [&] {
            out.records.clear();
            HeapScope heap;
            plugin->process(plugin, &block.process);
            allocated += heap.allocated();
            released += heap.released();
            delivered += long(out.records.size());
        };
        // Bursts that outgrow the queue's first storage, and single steps between blocks.
        const int perBlock[] = {1, 2, 150, 1, 400, 3, 1, 120, 60, 1};
        int step = 0;
        for (const int param : {P_MIX, P_DECAY}) {
            editorGesture(p, param, true);
            for (const int n : perBlock) {
                for (int k = 0; k < n; ++k, ++step)
                    editorSetValue(p, param, param == P_MIX ? 10 + (step % 80) : 1.2 + 0.01 * (step % 200));
                processCounted();
            }
            editorGesture(p, param, false);
        }
        processCounted();
        EXPECT_EQ(delivered, long(step) + 4);  // every value, and a begin and an end per drag
        EXPECT_EQ(allocated, 0) << edition->descriptor->name;
        EXPECT_EQ(released, 0) << edition->descriptor->name;
        plugin->destroy(plugin);
    }
}

// While the instance is active the host flushes on its audio thread: a decay change there
// wakes the worker without taking its lock or touching the heap.
TEST(EditorQueueRealTime, a_flush_while_active_takes_only_the_queue_lock) {
    for (const Edition* edition : {&CLASSIC_EDITION, &STUDIO_EDITION}) {
        FakeHost host;
        const clap_plugin_t* plugin = createInstance(&host.host, *edition);
        ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
        InputEvents ev;
        ev.value(P_DECAY, 3.1);
        OutputEvents out;
        out.records.reserve(16);
        HeapScope heap;
        locks::Scope locked;
        EXT_PARAMS.flush(plugin, &ev.list, &out.list);
        EXPECT_EQ(locked.count(), 1) << edition->descriptor->name;  // emit_gui's queueMutex
        EXPECT_EQ(heap.allocated(), 0) << edition->descriptor->name;
        EXPECT_EQ(heap.released(), 0) << edition->descriptor->name;
        plugin->destroy(plugin);
    }
}
