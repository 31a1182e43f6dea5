// Studio's parameter events and modulation at their samples, through the built .clap:
// a render does not depend on the host's block size, an event takes effect at its
// sample, modulation comes and goes without a trace, and none of it allocates or locks
// on the audio thread. Tarnel 9 keeps taking a block's events at its start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "lock_counter.h"
#include "test_host.h"

using namespace testhost;

namespace {

enum { DECAY = 0, BASS = 1, MIX = 2, PREDELAY = 3, OUTPUT = 4, THICKNESS = 8, LEFT_X = 12, BRIGHTNESS = 16 };

struct Event {
    long frame;
    clap_id param;
    double value;
    bool mod;
};

// An instance of a library, active and processing; offline when asked.
struct Running {
    FakeHost host;
    Instance inst;
    Running(Library& lib, double rate, uint32_t maxFrames, bool offline) : inst(lib, host) {
        auto render = inst.ext<clap_plugin_render_t>(CLAP_EXT_RENDER);  // Studio's only
        if (offline && render) {
            EXPECT_TRUE(render->set(inst.plugin, CLAP_RENDER_OFFLINE));
        }
        EXPECT_TRUE(inst.plugin->activate(inst.plugin, rate, 1, maxFrames));
        EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
    }
    ~Running() {
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }
};

// Runs `input` (the same on both channels) through blocks of `block` frames, each timed
// event inside the block that holds it, at its offset. Returns left and right interleaved.
std::vector<float> render(Library& lib, double rate, const std::vector<float>& input, int block,
                          const std::vector<Event>& events, bool offline = true) {
    Running r(lib, rate, uint32_t(block), offline);
    AudioBlock b(2, 2, uint32_t(block));
    InputEvents ev;
    b.process.in_events = &ev.list;
    std::vector<float> out;
    size_t next = 0;
    for (long pos = 0; pos < long(input.size()); pos += block) {
        const uint32_t n = uint32_t(std::min<long>(block, long(input.size()) - pos));
        ev.clear();
        for (; next < events.size() && events[next].frame < pos + n; ++next) {
            const Event& e = events[next];
            if (e.mod)
                ev.mod(e.param, e.value, uint32_t(e.frame - pos));
            else
                ev.value(e.param, e.value, uint32_t(e.frame - pos));
        }
        for (uint32_t i = 0; i < n; ++i) b.in32(0)[i] = b.in32(1)[i] = input[size_t(pos) + i];
        b.process.frames_count = n;
        r.inst.plugin->process(r.inst.plugin, &b.process);
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(b.out32(0)[i]);
            out.push_back(b.out32(1)[i]);
        }
    }
    return out;
}

// Noise bursts with long silences between them, an impulse near the end.
std::vector<float> bursts(double rate, double seconds) {
    std::vector<float> x(size_t(seconds * rate), 0.0f);
    std::mt19937 gen(5);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    auto fill = [&](double from, double to) {
        for (size_t i = size_t(from * rate); i < std::min(x.size(), size_t(to * rate)); ++i) x[i] = noise(gen);
    };
    fill(0, 0.4);
    fill(3.0, 3.3);
    if (size_t(4.4 * rate) < x.size()) x[size_t(4.4 * rate)] = 0.8f;
    return x;
}

}  // namespace

// Every kind of change: a decay change after two seconds of silence (the engine parked),
// stepped and smooth values, a plate change, and modulation of the smooth values and the
// decay, at odd samples. Bit for bit at every block size.
TEST(SampleAccurate, a_render_does_not_depend_on_the_block_size) {
    Library lib(STUDIO_PATH);
    for (const double rate : {44100.0, 96000.0}) {
        auto at = [rate](double s) { return long(std::lround(s * rate)) + 3; };
        const std::vector<Event> events = {
            {at(0.1), MIX, 55, false},       {at(0.2), OUTPUT, 6, true},  {at(0.25), BRIGHTNESS, -40, true},
            {at(0.3), PREDELAY, 30, false},  {at(2.6), DECAY, 3.3, false}, {at(3.05), BASS, 2, false},
            {at(3.1), MIX, 20, true},        {at(3.1), MIX, -10, true},   {at(3.2), THICKNESS, 0.8, false},
            {at(3.35), PREDELAY, 12, true},  {at(3.4), OUTPUT, 0, true},  {at(3.5), DECAY, -0.6, true},
            {at(3.9), BRIGHTNESS, 0, true},  {at(4.0), LEFT_X, 0.4, false},
        };
        const std::vector<float> input = bursts(rate, 6.0);
        const std::vector<float> reference = render(lib, rate, input, 256, events);
        for (const int block : {32, 64, 1024, 333}) {
            const std::vector<float> out = render(lib, rate, input, block, events);
            ASSERT_EQ(out.size(), reference.size());
            size_t first = 0;
            while (first < out.size() && out[first] == reference[first]) ++first;
            EXPECT_EQ(first, out.size()) << rate << " Hz, block " << block << ": first difference at frame "
                                         << first / 2;
        }
    }
}

// The first sample a value event changes, found with the output level: dry only, a
// constant input, and the gain's glide starts with the event's sample.
TEST(SampleAccurate, an_event_takes_effect_at_its_sample_in_studio_and_at_the_block_start_in_tarnel9) {
    struct Case {
        const char* path;
        std::vector<std::pair<uint32_t, double>> outputEvents;  // offset, dB
        long firstChanged;
    };
    const Case cases[] = {
        {STUDIO_PATH, {{77, 12}}, 77},
        {STUDIO_PATH, {{255, 12}}, 255},           // the block's last sample
        {STUDIO_PATH, {{90, 12}, {90, 0}}, -1},    // two in one sample: the last one holds
        {STUDIO_PATH, {{40, 12}, {120, 0}}, 40},
        {CLASSIC_PATH, {{77, 12}}, 0},
    };
    for (const Case& c : cases) {
        Library lib(c.path);
        Running r(lib, 48000, 256, false);
        InputEvents setup;
        setup.value(MIX, 0);
        AudioBlock b(2, 2, 256);
        b.process.in_events = &setup.list;
        for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = 0.25f;
        for (int k = 0; k < 4; ++k) {  // settled at mix 0, output 0 dB
            r.inst.plugin->process(r.inst.plugin, &b.process);
            setup.clear();
        }
        InputEvents ev;
        for (const auto& [time, db] : c.outputEvents) ev.value(OUTPUT, db, time);
        b.process.in_events = &ev.list;
        r.inst.plugin->process(r.inst.plugin, &b.process);
        long first = -1;
        for (uint32_t i = 0; i < 256 && first < 0; ++i)
            if (b.out32(0)[i] != 0.25f) first = long(i);
        EXPECT_EQ(first, c.firstChanged) << c.path;
    }
}

// Modulation offsets the value the engine follows, never the parameter's value; once it
// returns to 0 the output becomes the unmodulated one again (for the values that do not
// shape what enters the plate: a modulated pre-delay stays in the tail). Tarnel 9 offers
// no modulation and ignores modulation events.
TEST(SampleAccurate, modulation_comes_and_goes_and_tarnel9_ignores_it) {
    const double rate = 48000;
    const std::vector<float> input = bursts(rate, 2.0);
    const long on = 3000 + 17, off = 9000 + 101;
    std::vector<Event> mods;
    for (const clap_id id : {MIX, OUTPUT, BRIGHTNESS, DECAY}) {
        mods.push_back({on, id, id == DECAY ? 0.8 : 30, true});
        mods.push_back({off, id, 0, true});
    }
    for (const char* path : {STUDIO_PATH, CLASSIC_PATH}) {
        Library lib(path);
        const bool studio = path == STUDIO_PATH;
        const std::vector<float> plain = render(lib, rate, input, 256, {});
        const std::vector<float> modulated = render(lib, rate, input, 256, mods);
        if (!studio) {
            EXPECT_EQ(plain, modulated);
            continue;
        }
        EXPECT_EQ(0, std::memcmp(plain.data(), modulated.data(), size_t(on) * 2 * sizeof(float)));
        EXPECT_NE(plain[size_t(on + 200) * 2], modulated[size_t(on + 200) * 2]);
        // A second after the modulation ends only the decay's response, settled offline
        // with its own 120 ms, has not come back: compare the dry-and-mix path up to it.
        const size_t from = size_t(off + long(rate)) * 2;
        double worst = 0;
        for (size_t i = from; i < from + 20000; ++i) worst = std::max(worst, double(std::fabs(plain[i] - modulated[i])));
        EXPECT_LT(worst, 1e-6);
    }
    // The flags and the parameter's own value.
    for (const char* path : {STUDIO_PATH, CLASSIC_PATH}) {
        Library lib(path);
        FakeHost host;
        Instance inst(lib, host);
        clap_param_info_t info{};
        ASSERT_TRUE(inst.params()->get_info(inst.plugin, MIX, &info));
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0, path == STUDIO_PATH);
        InputEvents ev;
        ev.mod(MIX, 40);
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
        EXPECT_EQ(inst.value(MIX), 30);
    }
}

// Events and modulation every sample, at 48 and 96 kHz: no allocation, and only the
// editor queue's lock once per block.
TEST(SampleAccurate, events_every_sample_allocate_nothing_and_take_only_the_queue_lock) {
    Library lib(STUDIO_PATH);
    for (const double rate : {48000.0, 96000.0}) {
        Running r(lib, rate, 256, false);
        AudioBlock b(2, 2, 256);
        std::vector<InputEvents> lists(8);
        for (size_t k = 0; k < lists.size(); ++k)
            for (uint32_t i = 0; i < 256; ++i) {
                lists[k].value(MIX, double((i * 7 + k) % 100), i);
                lists[k].mod(OUTPUT, double(i % 13) - 6, i);
                lists[k].mod(BRIGHTNESS, double(i % 9) * 5 - 20, i);
                lists[k].mod(PREDELAY, double(i % 5), i);
            }
        std::mt19937 gen(3);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        auto block = [&](size_t k) {
            for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = noise(gen);
            b.process.in_events = &lists[k % lists.size()].list;
            r.inst.plugin->process(r.inst.plugin, &b.process);
        };
        for (size_t k = 0; k < 20; ++k) block(k);
        HeapScope scope;
        locks::Scope locked;
        for (size_t k = 0; k < 200; ++k) block(k);
        EXPECT_EQ(scope.allocated(), 0) << rate;
        EXPECT_EQ(scope.released(), 0) << rate;
        EXPECT_EQ(locked.count(), 200) << rate;
        for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(b.out32(0)[i]));
    }
}
