// Offline rendering through the built .clap: a render with decay changes is a function of
// the audio and the events alone (the same on a loaded machine), and after each switch it
// sounds like a render made at the new decay from the start. Also the pre-delay's first
// block and the render extension itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "busy_load.h"
#include "test_host.h"

using namespace testhost;

namespace {

constexpr double RATE = 16000;  // small responses: quick syntheses, the same engine
constexpr uint32_t BLOCK = 256;

struct Change {
    double seconds;
    double value;
    clap_id id = 0;  // the decay unless told
};

struct Stereo {
    std::vector<float> l, r;
};

// Noise in both channels, the same for every render.
float noiseAt(long i) {
    uint32_t x = uint32_t(i) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (float(x & 0xffff) / 32768.0f - 1.0f) * 0.3f;
}

// Renders `seconds` of noise wet only, offline, starting at `startDecay`; each change is a
// parameter event at the first sample of a block that starts at its moment. `slow` renders
// with a busy machine and a yield between blocks.
Stereo renderOffline(Library& lib, double startDecay, const std::vector<Change>& changes, double seconds,
                     bool slow = false, double preDelay = 0, bool impulse = false) {
    FakeHost host;
    Instance inst(lib, host);
    const clap_plugin_t* p = inst.plugin;
    auto render = inst.ext<clap_plugin_render_t>("clap.render");
    EXPECT_TRUE(render && render->set(p, CLAP_RENDER_OFFLINE));
    InputEvents setup;
    setup.value(0, startDecay);
    setup.value(2, 100);
    setup.value(3, preDelay);
    inst.params()->flush(p, &setup.list, nullptr);
    EXPECT_TRUE(p->activate(p, RATE, 1, BLOCK));
    EXPECT_TRUE(p->start_processing(p));

    std::unique_ptr<BusyLoad> load(slow ? new BusyLoad : nullptr);
    const long total = std::lround(seconds * RATE);
    Stereo out{std::vector<float>(size_t(total)), std::vector<float>(size_t(total))};
    size_t next = 0;
    for (long pos = 0; pos < total;) {
        InputEvents ev;
        for (; next < changes.size() && std::lround(changes[next].seconds * RATE) <= pos; ++next)
            ev.value(changes[next].id, changes[next].value);
        long n = std::min<long>(BLOCK, total - pos);
        if (next < changes.size()) n = std::min(n, std::lround(changes[next].seconds * RATE) - pos);
        AudioBlock b(2, 2, uint32_t(n));
        for (long i = 0; i < n; ++i)
            b.in32(0)[i] = b.in32(1)[i] = impulse ? (pos + i == 0 ? 1.0f : 0.0f) : noiseAt(pos + i);
        b.process.in_events = &ev.list;
        p->process(p, &b.process);
        std::copy_n(b.out32(0), n, &out.l[size_t(pos)]);
        std::copy_n(b.out32(1), n, &out.r[size_t(pos)]);
        pos += n;
        if (slow) std::this_thread::yield();
    }
    p->stop_processing(p);
    p->deactivate(p);
    return out;
}

float peakOf(const Stereo& s) {
    float m = 0;
    for (size_t i = 0; i < s.l.size(); ++i) m = std::max({m, std::fabs(s.l[i]), std::fabs(s.r[i])});
    return m;
}

}  // namespace

TEST(Offline, renders_with_decay_changes_repeat_exactly_and_end_as_a_render_at_the_last_decay) {
    struct Case {
        const char* name;
        std::vector<Change> changes;
        double finalDecay;
    } cases[] = {
        {"one change", {{0.5, 1.2}}, 1.2},
        {"two within 120 ms", {{0.5, 3.0}, {0.56, 1.2}}, 1.2},
        {"a change during the switch", {{0.5, 3.0}, {1.05, 1.2}}, 1.2},  // 3.0 fades in from about 1.02 s
        {"a change back", {{0.5, 3.0}, {3.0, 2.0}}, 2.0},
    };
    Library lib(STUDIO_PATH);  // one library for every render: its response cache stays
    // Every switch has ended 2.4 s after the last change (the settling, two cycles of the
    // longest tier and the crossfade); a second more is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double seconds = c.changes.back().seconds + 3.4;
        const Stereo plain = renderOffline(lib, 2.0, c.changes, seconds);
        const Stereo loaded = renderOffline(lib, 2.0, c.changes, seconds, true);
        const Stereo fresh = renderOffline(lib, c.finalDecay, {}, seconds);
        ASSERT_EQ(plain.l, loaded.l);
        ASSERT_EQ(plain.r, loaded.r);
        const float tolerance = 1e-5f * peakOf(fresh);
        const size_t from = size_t(std::lround((c.changes.back().seconds + 2.4) * RATE));
        for (size_t i = from; i < plain.l.size(); ++i) {
            ASSERT_NEAR(plain.l[i], fresh.l[i], tolerance) << i;
            ASSERT_NEAR(plain.r[i], fresh.r[i], tolerance) << i;
        }
        // Before the first change it is the start decay's render.
        const Stereo start = renderOffline(lib, 2.0, {}, c.changes.front().seconds);
        for (size_t i = 0; i < start.l.size(); ++i) ASSERT_EQ(plain.l[i], start.l[i]) << i;
    }
}

TEST(Offline, predelay_holds_its_setting_from_the_first_sample) {
    // The first response after activation at 25 ms is the 0 ms one, 25 ms later.
    Library lib(STUDIO_PATH);
    const Stereo direct = renderOffline(lib, 2.0, {}, 1.0, false, 0, true);
    const Stereo delayed = renderOffline(lib, 2.0, {}, 1.0, false, 25, true);
    const size_t shift = size_t(std::lround(0.025 * RATE));
    const float tolerance = 1e-6f * peakOf(direct);
    for (size_t i = 0; i < shift; ++i) ASSERT_NEAR(delayed.l[i], 0.0f, tolerance) << i;
    for (size_t i = shift; i < direct.l.size(); ++i) {
        ASSERT_NEAR(delayed.l[i], direct.l[i - shift], tolerance) << i;
        ASSERT_NEAR(delayed.r[i], direct.r[i - shift], tolerance) << i;
    }
}

TEST(Offline, render_extension_takes_both_modes_and_refuses_others) {
    Library lib(STUDIO_PATH);
    FakeHost host;
    Instance inst(lib, host);
    auto render = inst.ext<clap_plugin_render_t>("clap.render");
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->has_hard_realtime_requirement(inst.plugin));
    EXPECT_TRUE(render->set(inst.plugin, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE(render->set(inst.plugin, CLAP_RENDER_REALTIME));
    EXPECT_FALSE(render->set(inst.plugin, 2));
    EXPECT_FALSE(render->set(inst.plugin, -1));
}

// A sweep of Studio's plate thickness, a change every 50 ms for 5 s: the render follows it
// in steps, the first answered 120 ms of audio after the sweep's first change with the
// value current then, each further one 250 ms after the one before, instead of waiting for
// the sweep to stop. So the render leaves a render of its first change alone at the first
// cycle end the engine can play it (before: once the sweep had stopped, after 6 s).
TEST(Offline, a_plate_sweep_is_heard_in_steps_that_follow_it) {
    Library lib(STUDIO_PATH);
    std::vector<Change> sweep;
    for (int k = 0; k < 100; ++k) sweep.push_back({1.0 + 0.05 * k, 0.5 + 0.005 * (k + 1), 8});
    const double seconds = 6.0;
    const Stereo swept = renderOffline(lib, 2.0, sweep, seconds);
    const Stereo firstStep = renderOffline(lib, 2.0, {sweep.front()}, seconds);
    const float tolerance = 1e-4f * peakOf(firstStep);
    size_t departs = 0;
    while (departs < swept.l.size() && std::fabs(swept.l[departs] - firstStep.l[departs]) <= tolerance &&
           std::fabs(swept.r[departs] - firstStep.r[departs]) <= tolerance)
        ++departs;
    // At this rate the longest tail tier's cycle is 1.024 s, and a new response is heard from
    // the first cycle end at which every tier plays it: the step answered at 1.12 s from the
    // end of the second cycle (at 48 kHz, whose cycles are 0.341 s, from 1.365 s).
    EXPECT_LT(departs, size_t(2 * 16384 + 1600)) << "the sweep is first heard " << double(departs) / RATE << " s in";
    EXPECT_GT(double(departs) / RATE, 1.0);
    EXPECT_EQ(swept.l, renderOffline(lib, 2.0, sweep, seconds).l);  // and the same every time
}
