// The instance's inner state through processing: idle parking, the figures the editor
// shows, the hand-over of worker results, and the worker's own timing rules, on a clock
// the tests move themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "alloc_counter.h"
#include "lock_counter.h"
#include "params.h"
#include "partitioner.h"
#include "response_cache.h"
#include "test_host.h"

using namespace testhost;
using namespace std::chrono_literals;

// Waits for the worker end at this much wall-clock time: a guard against a hang only,
// far beyond what the slowest machine needs.
constexpr auto HANG_GUARD = 300s;

namespace {

// A clock that stands still until the test moves it; the worker then looks once.
class TestClock : public tarnel::SupplyClock {
public:
    int64_t now() const override { return us_.load(); }
    void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int64_t) override { cv.wait(lock); }
    void advance(std::chrono::microseconds d) { us_ += d.count(); }

private:
    std::atomic<int64_t> us_{1'000'000'000};
};

struct Live {
    FakeHost host;
    TestClock clock;
    const clap_plugin_t* plugin;
    Plugin& p;
    explicit Live(double rate = 48000, const Edition& edition = CLASSIC_EDITION)
        : plugin(createInstance(&host.host, edition)), p(rec(plugin)) {
        p.core.useClock(clock);
        EXPECT_TRUE(plugin->activate(plugin, rate, 1, 512));
    }
    ~Live() { plugin->destroy(plugin); }
    void block(AudioBlock& b) { plugin->process(plugin, &b.process); }
    // The decay as a host sets it while not processing: flush wakes the worker.
    void setDecay(double v) {
        InputEvents ev;
        ev.value(P_DECAY, v);
        EXT_PARAMS.flush(plugin, &ev.list, nullptr);
    }
};

const Worker& worker(const Live& l) { return l.p.core.supplyForTests()->worker(); }

// A finished set handed over as the worker does it.
void hand(Live& l, tarnel::IRSetPtr set, double decay) { ASSERT_TRUE(l.p.core.supplyForTests()->offer(std::move(set), {decay, {}})); }

// Moves the clock on and lets the worker look once: it has gone back to waiting, or it
// has offered a response (or, with `untilBusy`, started one).
void elapse(Live& l, std::chrono::microseconds d, bool untilBusy = false) {
    const Worker& w = worker(l);
    const uint64_t waits = w.waits.load();
    l.clock.advance(d);
    l.p.core.supplyForTests()->look();
    const auto t0 = std::chrono::steady_clock::now();
    while (w.waits.load() == waits && w.ready.load() == 0 && !(untilBusy && w.busy.load()) &&
           std::chrono::steady_clock::now() - t0 < HANG_GUARD)
        std::this_thread::yield();
}

// Moves the clock on in looks of 50 ms until the worker offers a response (a guard against
// a hang, not a time limit).
void runUntilOffered(Live& l) {
    for (int looks = 0; worker(l).ready.load() == 0 && looks < 6000; ++looks) elapse(l, 50ms);
    ASSERT_EQ(worker(l).ready.load(), 1);
}

}  // namespace

TEST(Idle, parks_after_two_seconds_of_quiet_and_wakes_on_sound) {
    Live l;
    AudioBlock b(2, 2, 500);
    b.in32(0)[0] = 0.5f;  // a burst, then silence
    l.block(b);
    b.in32(0)[0] = 0.0f;
    EXPECT_GT(l.p.core.figures().cpuLoad, 0.0);
    // The tail takes a while to fall below -90 dB; then 96000 quiet samples park it.
    int blocks = 1;
    while (!l.p.core.figures().idle && blocks < 2000) {
        l.block(b);
        ++blocks;
    }
    ASSERT_TRUE(l.p.core.figures().idle);
    EXPECT_EQ(l.p.core.quietSamplesForTests() % 500, 0);
    EXPECT_GE(l.p.core.quietSamplesForTests(), 96000);
    EXPECT_LT(l.p.core.quietSamplesForTests(), 96500);
    EXPECT_EQ(l.p.core.figures().cpuLoad, 0.0);
    b.fillOutputs(1);
    l.block(b);
    EXPECT_EQ(b.out32(0)[499], 0.0f);
    EXPECT_TRUE(l.p.core.figures().idle);

    b.in32(1)[250] = 1e-6f;  // exactly the threshold counts as sound
    l.block(b);
    EXPECT_FALSE(l.p.core.figures().idle);
    EXPECT_NE(b.out32(1)[260], 0.0f);
}

TEST(Idle, reset_clears_the_history_in_the_next_block) {
    Live l;
    AudioBlock b(2, 2, 256);
    for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = 0.3f;
    l.block(b);
    l.plugin->reset(l.plugin);
    AudioBlock quiet(2, 2, 256);
    l.block(quiet);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(quiet.out32(0)[i], 0.0f);
}

TEST(Handover, a_set_for_another_rate_is_dropped_and_a_fitting_one_installed) {
    Live l;
    const Worker& w = worker(l);
    tarnel::Reverb& e = *l.p.core.engineForTests();
    // Pretend the worker finished, as it would: under its mutex.
    const std::vector<float> shortIR(100, 0.5f);
    hand(l, tarnel::partitionResponse(shortIR.data(), shortIR.data(), 100), 3.0);
    AudioBlock b(2, 2, 64);
    b.in32(0)[0] = 0.5f;  // sounding: a fitting set crossfades in
    l.block(b);
    EXPECT_EQ(w.ready.load(), 0);
    EXPECT_FALSE(e.sw.pending);
    EXPECT_FALSE(e.sw.live[1]);
    EXPECT_EQ(e.sw.heard.decay, 2.0);

    const std::vector<float> silence(size_t(e.irLen), 0.0f);
    hand(l, tarnel::partitionResponse(silence.data(), silence.data(), e.irLen), 3.0);
    l.block(b);
    EXPECT_EQ(w.ready.load(), 0);
    EXPECT_TRUE(e.sw.live[1]);  // taken and installed in the same block
    EXPECT_EQ(e.sw.incoming.decay, 3.0);
    EXPECT_TRUE(e.sw.preparing());
    EXPECT_TRUE(l.p.core.figures().damperLit);
}

// Studio's plates ring for different lengths: a set shorter than the engine's is taken
// and heard; Tarnel 9 drops it (above).
TEST(Handover, studio_takes_a_shorter_set) {
    Live l(48000, STUDIO_EDITION);
    tarnel::Reverb& e = *l.p.core.engineForTests();
    const std::vector<float> shortIR(100, 0.5f);
    hand(l, tarnel::partitionResponse(shortIR.data(), shortIR.data(), 100), 3.0);
    AudioBlock b(2, 2, 256);
    b.in32(0)[0] = 0.5f;
    l.block(b);
    EXPECT_EQ(worker(l).ready.load(), 0);
    // Over the silent history before the first sound it is heard at once.
    EXPECT_EQ(e.sw.heard.decay, 3.0);
}

TEST(Handover, a_set_arriving_over_silence_is_heard_at_once_fresh_or_parked) {
    Live l;
    tarnel::Reverb& e = *l.p.core.engineForTests();
    const std::vector<float> silence(size_t(e.irLen), 0.0f);
    AudioBlock quiet(2, 2, 512);
    // Nothing has sounded since activation: no crossfade, nothing waits.
    hand(l, tarnel::partitionResponse(silence.data(), silence.data(), e.irLen), 3.0);
    l.block(quiet);
    EXPECT_FALSE(e.busy());
    EXPECT_EQ(e.sw.heard.decay, 3.0);
    EXPECT_FALSE(e.sw.live[1 - e.sw.active]);

    // Parked after a sound has rung out: the set is installed and the plate stays parked.
    AudioBlock hit(2, 2, 512);
    hit.in32(0)[0] = 0.5f;
    l.block(hit);
    for (int blocks = 0; !l.p.core.figures().idle && blocks < 2000; ++blocks) l.block(quiet);
    ASSERT_TRUE(l.p.core.figures().idle);
    hand(l, tarnel::partitionResponse(silence.data(), silence.data(), e.irLen), 1.5);
    l.block(quiet);
    EXPECT_TRUE(l.p.core.figures().idle);
    EXPECT_FALSE(e.busy());
    EXPECT_EQ(e.sw.heard.decay, 1.5);
    EXPECT_EQ(l.p.core.shownDecay(), 1.5);
}

TEST(Worker, small_changes_never_start_a_synthesis) {
    Live l;
    const Worker& w = worker(l);
    l.setDecay(2.004);
    elapse(l, 1s);
    EXPECT_FALSE(w.busy.load());
    EXPECT_EQ(w.ready.load(), 0);
    EXPECT_EQ(w.lastDone.load(), 2.0);
}

TEST(Worker, a_notified_change_is_published_and_a_second_waits_for_the_first_to_be_taken) {
    Live l;
    const Worker& w = worker(l);
    l.setDecay(3.0);
    elapse(l, 100ms);  // still settling
    EXPECT_EQ(w.ready.load(), 0);
    runUntilOffered(l);
    EXPECT_EQ(w.resultMade.decay, 3.0);
    EXPECT_EQ(w.lastDone.load(), 3.0);
    ASSERT_NE(w.result, nullptr);
    EXPECT_TRUE(l.p.core.engineForTests()->fits(*w.result));

    // Nobody takes it: a further change is synthesised but not published.
    const long made = tarnel::ResponseCache::shared().syntheses();
    l.setDecay(1.5);
    for (int looks = 0; looks < 10; ++looks) elapse(l, 50ms);
    EXPECT_EQ(w.resultMade.decay, 3.0);
    EXPECT_EQ(w.ready.load(), 1);
    EXPECT_LE(tarnel::ResponseCache::shared().syntheses(), made + 1);
    // Once taken, the worker catches up with the newest value.
    AudioBlock b(2, 2, 64);
    l.block(b);
    EXPECT_EQ(w.ready.load(), 0);
    runUntilOffered(l);
    EXPECT_EQ(w.resultMade.decay, 1.5);
}

TEST(Worker, deactivating_during_a_synthesis_stops_the_worker) {
    Live l;
    const Worker* w = &worker(l);
    tarnel::ResponseCache::shared().clear();  // a synthesis, not a hit in the cache
    l.setDecay(1.2);
    // Usually caught mid-synthesis; on a busy machine the synthesis may be over first,
    // which must work just as well.
    for (int looks = 0; !w->busy.load() && w->ready.load() == 0 && looks < 6000; ++looks) elapse(l, 50ms, true);
    l.plugin->deactivate(l.plugin);  // returns once the running slice ends
    EXPECT_EQ(l.p.core.supplyForTests(), nullptr);
    EXPECT_EQ(l.p.core.engineForTests(), nullptr);
    EXPECT_FALSE(l.p.core.isActive());
}

TEST(Figures, current_decay_follows_the_crossfade) {
    Live l;
    EXPECT_EQ(l.p.core.shownDecay(), 2.0);
    tarnel::Reverb& e = *l.p.core.engineForTests();
    const std::vector<float> silence(size_t(e.irLen), 0.0f);
    AudioBlock b(2, 2, 512);
    b.in32(0)[0] = 0.1f;
    l.block(b);  // sounding before the set arrives: it crossfades in
    hand(l, tarnel::partitionResponse(silence.data(), silence.data(), e.irLen), 3.0);
    double lastShown = 2.0;
    bool between = false;
    for (int i = 0; i < 100; ++i) {  // the tail's readiness (up to two cycles of 16384) and the fade
        l.block(b);
        const double shown = l.p.core.shownDecay();
        EXPECT_GE(shown, lastShown);
        between |= shown > 2.0 && shown < 3.0;
        lastShown = shown;
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(lastShown, 3.0);
    EXPECT_EQ(e.sw.heard.decay, 3.0);
}

TEST(DecayChange, the_audio_thread_neither_allocates_nor_locks_through_a_switch) {
    Live l(16000);
    tarnel::Reverb& e = *l.p.core.engineForTests();
    AudioBlock b(2, 2, 256);
    for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = 0.1f * float(i % 17);
    l.block(b);  // sounding: the new response crossfades in
    l.setDecay(3.3);
    runUntilOffered(l);

    HeapScope heap;
    locks::Scope locked;
    long blocks = 0;
    do {
        l.block(b);
        ++blocks;
        if (blocks == 1) {
            EXPECT_TRUE(e.sw.preparing());  // a real switch, not an install over silence
        }
    } while ((e.busy() || e.sw.heard.decay != 3.3) && blocks < 10000);
    EXPECT_EQ(e.sw.heard.decay, 3.3);
    EXPECT_EQ(heap.allocated(), 0);
    EXPECT_EQ(heap.released(), 0);
    EXPECT_EQ(locked.count(), blocks);  // the editor queue's, once per block
}

// Studio's plate moved while not processing: the worker makes the new plate's response,
// the audio thread takes it and crossfades to it, and the engine then plays that plate.
TEST(Worker, a_plate_change_is_made_taken_and_heard) {
    Live l(16000, STUDIO_EDITION);
    const Worker& w = worker(l);
    InputEvents ev;
    ev.value(P_LENGTH, 1.1);
    ev.value(P_LEFT_X, 0.15);
    EXT_PARAMS.flush(l.plugin, &ev.list, nullptr);
    const tarnel::Plate wanted = l.p.core.plate();
    EXPECT_FALSE(tarnel::samePlate(wanted, tarnel::Plate{}));
    runUntilOffered(l);
    EXPECT_TRUE(tarnel::samePlate(w.resultMade.plate, wanted));
    EXPECT_EQ(w.resultMade.decay, 2.0);  // the decay did not move

    AudioBlock b(2, 2, 512);
    b.in32(0)[0] = b.in32(1)[0] = 0.5f;
    int blocks = 0;
    do {
        l.block(b);
        b.in32(0)[0] = b.in32(1)[0] = 0.0f;
        EXPECT_TRUE(l.p.core.figures().damperLit || tarnel::samePlate(l.p.core.engineForTests()->sw.heard.plate, wanted));
    } while (!tarnel::samePlate(l.p.core.engineForTests()->sw.heard.plate, wanted) && ++blocks < 10000);
    EXPECT_TRUE(tarnel::samePlate(l.p.core.engineForTests()->sw.heard.plate, wanted));
    l.block(b);
    EXPECT_FALSE(l.p.core.figures().damperLit);
}
