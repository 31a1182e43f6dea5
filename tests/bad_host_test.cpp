// Hosts that do less than CLAP asks, or more than it allows: the plug-in keeps working,
// or refuses, and never crashes. Both libraries.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "test_host.h"

using namespace testhost;

namespace {

// Noise blocks through an active instance; answers whether every sample was finite and
// whether any was not silent.
struct Played {
    bool finite = true, sound = false;
};
Played play(const clap_plugin_t* p, int blocks, uint32_t seed = 1) {
    AudioBlock b(2, 2, 256);
    Played r;
    for (int k = 0; k < blocks; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            seed = seed * 1664525u + 1013904223u;
            b.in32(0)[i] = b.in32(1)[i] = k < blocks / 2 ? float(int32_t(seed) >> 8) / 3e7f : 0.0f;
        }
        p->process(p, &b.process);
        for (uint32_t i = 0; i < 256; ++i) {
            r.finite = r.finite && std::isfinite(b.out32(0)[i]) && std::isfinite(b.out32(1)[i]);
            r.sound = r.sound || b.out32(0)[i] != 0;
        }
    }
    return r;
}

}  // namespace

// No extensions at all: no params (no flush requests, no rescans), no timers (so no tick
// ever comes), no context menu, no thread pool; and no call of on_main_thread. Everything
// the plug-in offers still works: the decay change reaches the synthesis thread, which
// needs neither.
TEST(BadHost, one_that_offers_no_extensions) {
    for (const char* path : {CLASSIC_PATH, STUDIO_PATH}) {
        Library lib(path);
        FakeHost host;
        host.offerNothing = true;
        Instance inst(lib, host);
        const auto* gui = inst.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
        if (gui->create(inst.plugin, CLAP_WINDOW_API_X11, false)) gui->destroy(inst.plugin);  // no display or timer
        InputEvents ev;
        ev.value(0, 3.0);
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
        InStream state("0=1.5\n2=50\n");
        EXPECT_TRUE(inst.state()->load(inst.plugin, &state.stream));
        ASSERT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, 256));
        inst.plugin->start_processing(inst.plugin);
        const Played r = play(inst.plugin, 40);
        EXPECT_TRUE(r.finite && r.sound) << path;
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
        EXPECT_EQ(host.flushRequests, 0);
        EXPECT_TRUE(host.rescans.empty());
    }
}

// Destroyed while its synthesis thread is busy with a new response, even still active
// (CLAP asks for deactivation first): the thread stops and nothing is left running.
TEST(BadHost, one_that_destroys_an_instance_while_its_worker_is_busy) {
    for (const char* path : {CLASSIC_PATH, STUDIO_PATH}) {
        Library lib(path);
        for (const bool deactivateFirst : {true, false}) {
            FakeHost host;
            auto* inst = new Instance(lib, host);
            ASSERT_TRUE(inst->plugin->activate(inst->plugin, 44100, 1, 256));
            inst->plugin->start_processing(inst->plugin);
            InputEvents ev;
            ev.value(0, 1.37 + (deactivateFirst ? 0.01 : 0.02));  // not in the response cache
            inst->params()->flush(inst->plugin, &ev.list, nullptr);
            play(inst->plugin, 2);
            if (deactivateFirst) {
                inst->plugin->stop_processing(inst->plugin);
                inst->plugin->deactivate(inst->plugin);
            }
            delete inst;  // destroy
        }
    }
}

// Calls CLAP allows only on the main thread, made from another thread while the audio
// thread processes: values, texts, state save and load, flush. The plug-in may refuse;
// it must neither crash nor produce a sample that is not finite.
TEST(BadHost, one_that_calls_main_thread_functions_from_another_thread) {
    for (const char* path : {CLASSIC_PATH, STUDIO_PATH}) {
        Library lib(path);
        FakeHost host;
        Instance inst(lib, host);
        ASSERT_TRUE(inst.plugin->activate(inst.plugin, 48000, 1, 256));
        inst.plugin->start_processing(inst.plugin);
        std::atomic<bool> done{false};
        std::thread other([&] {
            for (int k = 0; k < 300; ++k) {
                double v = 0;
                inst.params()->get_value(inst.plugin, clap_id(k % 5), &v);
                char text[64];
                inst.params()->value_to_text(inst.plugin, clap_id(k % 5), v, text, sizeof text);
                OutStream out;
                inst.state()->save(inst.plugin, &out.stream);
                InStream in(k % 2 ? out.data : std::string("2=55\n4=-3\n"));
                inst.state()->load(inst.plugin, &in.stream);
            }
            done = true;
        });
        Played r;
        while (!done) {
            const Played p = play(inst.plugin, 2);
            r.finite = r.finite && p.finite;
        }
        other.join();
        EXPECT_TRUE(r.finite) << path;
        inst.plugin->stop_processing(inst.plugin);
        inst.plugin->deactivate(inst.plugin);
    }
}
