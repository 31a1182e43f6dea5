// The plug-in making sound through the host boundary: activation at the usual rates,
// every buffer layout, decay changes through the worker, and no allocation on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "alloc_counter.h"
#include "lock_counter.h"
#include "test_host.h"

using namespace testhost;

namespace {

struct Active {
    Library lib;
    FakeHost host;
    Instance inst{lib, host};
    explicit Active(double rate, uint32_t maxFrames = 512) {
        EXPECT_TRUE(inst.plugin->activate(inst.plugin, rate, 1, maxFrames));
        EXPECT_TRUE(inst.plugin->start_processing(inst.plugin));
    }
    ~Active() {
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }
    clap_process_status run(AudioBlock& b) { return inst.plugin->process(inst.plugin, &b.process); }
    void set(clap_id id, double v) {
        InputEvents ev;
        ev.value(id, v);
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
    }
};

// A 441 Hz sine, continuous across blocks.
void sine(AudioBlock& b, long& t, double rate, bool use64 = false) {
    for (uint32_t i = 0; i < b.frames; ++i, ++t) {
        const double v = 0.5 * std::sin(2 * M_PI * 441 * t / rate);
        for (uint32_t c = 0; c < b.input.channel_count; ++c) {
            if (use64)
                b.in64(c)[i] = v;
            else
                b.in32(c)[i] = float(v);
        }
    }
}

}  // namespace

TEST(Audio, activation_at_the_usual_rates_gives_zero_latency_reverb) {
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        Active a(rate);
        a.set(2, 100);  // all wet
        AudioBlock b(2, 2, 256);
        b.in32(0)[0] = b.in32(1)[0] = 1.0f;
        EXPECT_EQ(a.run(b), CLAP_PROCESS_CONTINUE);
        double energy = 0;
        for (uint32_t i = 0; i < 256; ++i) {
            ASSERT_TRUE(std::isfinite(b.out32(0)[i]) && std::isfinite(b.out32(1)[i]));
            energy += b.out32(0)[i] * b.out32(0)[i];
        }
        EXPECT_GT(energy, 0) << rate;
        if (rate < 88000) {
            EXPECT_NE(b.out32(0)[0], 0.0f) << "the impulse answers in its own sample";
        }
        auto tail = a.inst.ext<clap_plugin_tail_t>("clap.tail");
        EXPECT_EQ(tail->get(a.inst.plugin), uint32_t(std::lround(8.1 * rate))) << rate;
    }
}

TEST(Audio, activation_refuses_unusable_rates) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    // Beyond 16 x 88 kHz the engine's sizes grow out of bounds: refused, as NaN and the rest.
    for (double rate : {0.0, -48000.0, std::nan(""), double(INFINITY), 1408000.5, 1.5e6, 1e20, 1.2e21, 1.7e308}) {
        EXPECT_FALSE(inst.plugin->activate(inst.plugin, rate, 1, 256)) << rate;
        AudioBlock b(2, 2, 64);
        b.in32(0)[0] = 1;
        b.fillOutputs(3);
        inst.plugin->process(inst.plugin, &b.process);
        EXPECT_EQ(b.out32(0)[0], 0.0f);
        inst.plugin->deactivate(inst.plugin);
    }
    auto tail = inst.ext<clap_plugin_tail_t>("clap.tail");
    EXPECT_EQ(tail->get(inst.plugin), 388800u);
}

// The highest rate the engine is made for works in both libraries, and a refused rate
// leaves an instance that activates as before.
TEST(Audio, the_highest_rate_runs_and_a_refused_one_changes_nothing) {
    for (const char* path : {CLASSIC_PATH, STUDIO_PATH}) {
        Library lib(path);
        FakeHost host;
        Instance inst(lib, host);
        EXPECT_FALSE(inst.plugin->activate(inst.plugin, 1e20, 1, 256));
        ASSERT_TRUE(inst.plugin->activate(inst.plugin, 1408000, 1, 256)) << path;
        inst.plugin->start_processing(inst.plugin);
        AudioBlock b(2, 2, 256);
        b.in32(0)[0] = b.in32(1)[0] = 1.0f;
        double energy = 0;
        for (int k = 0; k < 40; ++k) {
            inst.plugin->process(inst.plugin, &b.process);
            b.in32(0)[0] = b.in32(1)[0] = 0.0f;
            for (uint32_t i = 0; i < 256; ++i) {
                ASSERT_TRUE(std::isfinite(b.out32(0)[i]));
                energy += double(b.out32(0)[i]) * b.out32(0)[i];
            }
        }
        EXPECT_GT(energy, 0);
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }
}

TEST(Audio, very_low_rates_run_without_reading_past_a_buffer) {
    // A response shorter than the direct taps, no head, a crossfade of one sample.
    for (double rate : {1.0, 20.0, 600.0, 8000.0}) {
        Active a(rate, 64);
        AudioBlock b(2, 2, 64);
        b.in32(0)[0] = b.in32(1)[0] = 1.0f;
        EXPECT_EQ(a.run(b), CLAP_PROCESS_CONTINUE);
        for (uint32_t i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(b.out32(0)[i])) << rate;
        a.set(0, 3.0);  // a decay change at such a rate goes through the worker too
        for (int k = 0; k < 5; ++k) a.run(b);
    }
}

TEST(Audio, reactivation_keeps_settings_and_starts_from_silence) {
    Active a(48000);
    a.set(2, 100);
    a.set(3, 50);
    clap_audio_port_configuration_request_t mono{true, 0, 1, "mono", nullptr};
    a.inst.ext<clap_plugin_configurable_audio_ports_t>("clap.configurable-audio-ports/1")
        ->apply_configuration(a.inst.plugin, &mono, 1);
    AudioBlock loud(2, 2, 256);
    for (uint32_t i = 0; i < 256; ++i) loud.in32(0)[i] = loud.in32(1)[i] = 0.5f;
    a.run(loud);
    a.inst.plugin->deactivate(a.inst.plugin);
    ASSERT_TRUE(a.inst.plugin->activate(a.inst.plugin, 44100, 1, 256));
    EXPECT_EQ(a.inst.value(2), 100);
    EXPECT_EQ(a.inst.value(3), 50);
    clap_audio_port_info_t info;
    a.inst.ext<clap_plugin_audio_ports_t>("clap.audio-ports")->get(a.inst.plugin, 0, true, &info);
    EXPECT_EQ(info.channel_count, 1u);
    AudioBlock quiet(2, 2, 256);
    a.run(quiet);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(quiet.out32(0)[i], 0.0f);
}

TEST(Audio, buffer_layouts) {
    // The same input through 32-bit, 64-bit and in-place buffers gives the same output.
    std::vector<std::vector<float>> results;
    for (int layout = 0; layout < 3; ++layout) {
        Active a(48000);
        AudioBlock b(2, 2, 300, layout == 1, layout == 2);  // more than the announced maximum? no: 300 < 512
        long t = 0;
        sine(b, t, 48000, layout == 1);
        a.run(b);
        std::vector<float> out;
        for (uint32_t i = 0; i < 300; ++i) out.push_back(layout == 1 ? float(b.out64(0)[i]) : b.out32(0)[i]);
        results.push_back(out);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);

    // Mono in, mono out, four channels out, and a second output buffer.
    Active a(48000);
    AudioBlock mono(1, 1, 128);
    long t = 0;
    sine(mono, t, 48000);
    a.run(mono);
    double monoEnergy = 0;
    for (uint32_t i = 0; i < 128; ++i) monoEnergy += mono.out32(0)[i] * mono.out32(0)[i];
    EXPECT_GT(monoEnergy, 0);

    AudioBlock quad(2, 4, 128);
    sine(quad, t, 48000);
    a.run(quad);
    for (uint32_t i = 0; i < 128; ++i) {
        ASSERT_EQ(quad.out32(2)[i], 0.0f);
        ASSERT_EQ(quad.out32(3)[i], 0.0f);
    }
    EXPECT_NE(quad.out32(1)[100], 0.0f);

    AudioBlock second(2, 2, 64);
    sine(second, t, 48000);
    clap_audio_buffer_t outs[2] = {second.output, second.output};
    std::vector<float> spare(64, 7.0f), spare2(64, 7.0f);
    float* sparePtr[2] = {spare.data(), spare2.data()};
    outs[1].data32 = sparePtr;
    second.process.audio_outputs = outs;
    second.process.audio_outputs_count = 2;
    a.run(second);
    EXPECT_EQ(spare[10], 7.0f);

    // Zero frames write nothing; a block beyond the announced maximum is processed.
    AudioBlock none(2, 2, 0);
    none.fillOutputs(5);
    a.run(none);
    EXPECT_EQ(none.out32(0)[0], 5.0f);
    AudioBlock big(2, 2, 2000);
    sine(big, t, 48000);
    a.run(big);
    EXPECT_NE(big.out32(0)[1999], 0.0f);
}

TEST(Audio, mono_output_is_the_mean_of_left_and_right) {
    Active stereo(48000), mono(48000);
    AudioBlock s(2, 2, 256), m(2, 1, 256);
    long t1 = 0, t2 = 0;
    sine(s, t1, 48000);
    sine(m, t2, 48000);
    stereo.run(s);
    mono.run(m);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_FLOAT_EQ(m.out32(0)[i], (s.out32(0)[i] + s.out32(1)[i]) * 0.5f);
}

TEST(Audio, steady_processing_allocates_nothing_and_takes_only_the_queue_lock) {
    Active a(48000, 256);
    AudioBlock b(2, 2, 256);
    long t = 0;
    for (int i = 0; i < 20; ++i) {
        sine(b, t, 48000);
        a.run(b);
    }
    InputEvents ev;
    ev.value(2, 45);
    ev.value(4, -3);
    b.process.in_events = &ev.list;
    HeapScope scope;
    locks::Scope locked;
    for (int i = 0; i < 200; ++i) {
        sine(b, t, 48000);
        a.run(b);
    }
    EXPECT_EQ(scope.allocated(), 0);
    EXPECT_EQ(scope.released(), 0);
    EXPECT_EQ(locked.count(), 200);  // the editor queue's, once per block
}

TEST(Audio, a_decay_change_fades_in_without_a_click) {
    // Two instances, the same sine; one of them moves its decay. Real-time pacing gives
    // the worker its wall-clock time to settle and synthesise.
    Active steady(48000, 256), moved(48000, 256);
    steady.set(2, 100);
    moved.set(2, 100);
    AudioBlock a(2, 2, 256), b(2, 2, 256);
    long ta = 0, tb = 0;
    double stepSteady = 0, stepMoved = 0, lastA = 0, lastB = 0, diff = 0;
    int changedAt = -1;
    const auto start = std::chrono::steady_clock::now();
    // Until well past the crossfade (100 ms, under 20 blocks); at most 5 minutes of audio,
    // a guard against a worker that never delivers, not a time limit.
    for (int block = 0; block < 56250 && (changedAt < 0 || block < changedAt + 100); ++block) {
        if (block == 20) moved.set(0, 3.5);
        sine(a, ta, 48000);
        sine(b, tb, 48000);
        steady.run(a);
        moved.run(b);
        for (uint32_t i = 0; i < 256; ++i) {
            const double ya = a.out32(0)[i], yb = b.out32(0)[i];
            if (block > 0) {
                stepSteady = std::max(stepSteady, std::fabs(ya - lastA));
                stepMoved = std::max(stepMoved, std::fabs(yb - lastB));
            }
            lastA = ya;
            lastB = yb;
            diff = std::max(diff, std::fabs(ya - yb));
        }
        if (changedAt < 0 && diff > 1e-3) changedAt = block;
        std::this_thread::sleep_until(start + std::chrono::microseconds(5333 * (block + 1) / 2));
    }
    ASSERT_GT(changedAt, 20) << "the new decay never reached the output";
    EXPECT_LT(stepMoved, 1.1 * stepSteady) << "changed at block " << changedAt << ", steady step " << stepSteady;
}
