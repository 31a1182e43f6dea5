// A long, busy session: 16 instances of each library in one process, processed by an
// audio thread paced like a host's (48 kHz, blocks of 256), with random automation of the
// parameters heard at once (bass cut, mix, pre-delay, output), a change of the decay or of
// any of Studio's plate parameters every 30 to 300 ms, state saves and loads and
// activation cycles from the main thread while the audio runs, and an editor of each
// library open with synthetic pointer input (when an X display is there: run it under
// xvfb-run). Every 10 s it prints the resident memory, the audio thread's CPU per block
// and the worst process call; at the end the count of samples that were not finite and
// of changes lost (an instance's final values against the last ones set).
//   bench_soak [SECONDS]   (default 600)
// To look for what grows, an activity can be left out:
// SOAK_WITHOUT=changes,state,cycles,editors,ticks,pointer.
#include <X11/Xlib.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "test_host.h"

using namespace testhost;
using Clock = std::chrono::steady_clock;

namespace {

bool without(const char* activity) {
    const char* list = std::getenv("SOAK_WITHOUT");
    return list && std::strstr(list, activity);
}

constexpr int PER_LIBRARY = 16;
constexpr uint32_t BLOCK = 256;
constexpr double RATE = 48000;
// The decay values changes take: few, so that the process's response cache serves many
// of them, as a session's do. A plate parameter (Studio's 5 to 16: material, size,
// thickness, tension, driver and pickups, brightness) goes to its default or to a
// second value a third of the way up its range.
constexpr double DECAYS[] = {1.6, 2.0, 2.6, 3.3};
constexpr clap_id FIRST_PLATE_PARAM = 5, LAST_PLATE_PARAM = 16;

double threadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The heap's bytes in use (small and mapped blocks): flat when nothing accumulates, even
// where the resident size creeps with the allocator's fragmentation.
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The bytes the allocator holds from the system, in use or free in its arenas: what the
// resident size follows when threads free memory their arenas keep for reuse.
double heldMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.arena + m.hblkhd) / (1024.0 * 1024.0);
}

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// One instance and what the session did to it.
struct Slot {
    std::unique_ptr<FakeHost> host = std::make_unique<FakeHost>();
    std::unique_ptr<Instance> inst;
    bool studio = false;
    bool editor = false;  // its values also move by the editor: left out of the lost-change count
    uint32_t params = 0;
    double last[17] = {};
    // The main thread asks for the slot (`wanted`); the audio thread stops processing it
    // and answers (`handed`); the main thread gives it back by clearing both.
    std::atomic<bool> wanted{false}, handed{false};
    bool processing = false;
    InputEvents events;
    AudioBlock block{2, 2, BLOCK};
};

struct Figures {
    std::atomic<long> blocks{0}, nonFinite{0}, late{0};
    // The longest process call in each report's time: by the clock, and in the audio
    // thread's own CPU time (the clock also counts the time other threads had the core).
    std::atomic<double> cpu{0}, worstCall{0}, worstCallCpu{0};
};

void audioThread(std::vector<std::unique_ptr<Slot>>& slots, Figures& f, const std::atomic<bool>& stop) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto period = std::chrono::nanoseconds(int64_t(1e9 * BLOCK / RATE));
    auto deadline = Clock::now();
    auto nextChange = Clock::now();
    long t = 0;
    while (!stop.load()) {
        deadline += period;
        const double c0 = threadCpu();
        // A decay or plate change for one instance, every 30 to 300 ms.
        Slot* changed = nullptr;
        if (Clock::now() >= nextChange && !without("changes")) {
            changed = slots[gen() % slots.size()].get();
            nextChange = Clock::now() + std::chrono::milliseconds(30 + gen() % 271);
        }
        for (auto& sp : slots) {
            Slot& s = *sp;
            if (s.wanted.load()) {
                if (!s.handed.load()) {
                    if (s.processing) s.inst->plugin->stop_processing(s.inst->plugin);
                    s.processing = false;
                    s.handed.store(true);
                }
                continue;
            }
            const clap_plugin_t* p = s.inst->plugin;
            if (!s.processing) s.processing = p->start_processing(p);
            s.events.clear();
            if (unit(gen) < 0.15) {  // automation: any parameter but the decay and plate
                const clap_id id = clap_id(1 + gen() % 4);
                clap_param_info_t info;
                s.inst->params()->get_info(p, id, &info);
                const double v = std::round(info.min_value + unit(gen) * (info.max_value - info.min_value));
                s.events.value(id, v, uint32_t(gen() % BLOCK));
                s.last[id] = v;
            }
            if (&s == changed) {
                const bool plate = s.studio && (gen() & 1);
                const clap_id id = plate ? FIRST_PLATE_PARAM + gen() % (LAST_PLATE_PARAM - FIRST_PLATE_PARAM + 1) : 0;
                double v = DECAYS[gen() % 4];
                if (plate) {
                    clap_param_info_t info;
                    s.inst->params()->get_info(p, id, &info);
                    v = gen() & 1 ? info.default_value
                                  : std::round(100 * (info.min_value + (info.max_value - info.min_value) / 3)) / 100;
                }
                s.events.value(id, v, uint32_t(gen() % BLOCK));
                s.last[id] = v;
            }
            for (uint32_t i = 0; i < BLOCK; ++i)
                s.block.in32(0)[i] = s.block.in32(1)[i] = float(0.3 * std::sin(0.05 * double(t + i)) * (unit(gen) < 0.5));
            s.block.process.in_events = &s.events.list;
            const auto w0 = Clock::now();
            const double cpu0 = threadCpu();
            p->process(p, &s.block.process);
            const double call = std::chrono::duration<double>(Clock::now() - w0).count();
            const double callCpu = threadCpu() - cpu0;
            if (call > f.worstCall.load()) f.worstCall.store(call);
            if (callCpu > f.worstCallCpu.load()) f.worstCallCpu.store(callCpu);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < BLOCK; ++i)
                    if (!std::isfinite(s.block.out32(c)[i])) ++f.nonFinite;
        }
        t += BLOCK;
        f.cpu.store(f.cpu.load() + threadCpu() - c0);
        ++f.blocks;
        if (Clock::now() > deadline) {
            ++f.late;
            deadline = Clock::now();
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
    for (auto& s : slots)
        if (s->processing) s->inst->plugin->stop_processing(s->inst->plugin);
}

// Takes a slot from the audio thread for a main-thread call, and gives it back.
bool take(Slot& s, const std::atomic<bool>& stop) {
    s.wanted.store(true);
    while (!s.handed.load() && !stop.load()) std::this_thread::yield();
    return s.handed.load();
}
void giveBack(Slot& s) {
    s.handed.store(false);
    s.wanted.store(false);
}

// An editor open in a host window of its own, and pointer input for it.
struct Editor {
    Slot* slot;
    Window hostWindow = 0;
    Window child = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    Library libs[2] = {Library(CLASSIC_PATH), Library(STUDIO_PATH)};
    std::vector<std::unique_ptr<Slot>> slots;
    for (int lib = 0; lib < 2; ++lib)
        for (int k = 0; k < PER_LIBRARY; ++k) {
            auto s = std::make_unique<Slot>();
            s->studio = lib == 1;
            s->inst = std::make_unique<Instance>(libs[lib], *s->host);
            s->params = s->inst->params()->count(s->inst->plugin);
            for (uint32_t id = 0; id < s->params; ++id) s->last[id] = s->inst->value(id);
            if (!s->inst->plugin->activate(s->inst->plugin, RATE, 1, BLOCK)) {
                std::fprintf(stderr, "bench_soak: activation failed\n");
                return 1;
            }
            slots.push_back(std::move(s));
        }

    // One editor per library, when there is a display.
    Display* d = without("editors") ? nullptr : XOpenDisplay(nullptr);
    std::vector<Editor> editors;
    if (d) {
        for (Slot* s : {slots.front().get(), slots.back().get()}) {
            const auto* gui = s->inst->ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
            Editor e{s};
            e.hostWindow = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1400, 600, 0, 0, 0);
            XMapWindow(d, e.hostWindow);
            XSync(d, False);
            clap_window_t w{CLAP_WINDOW_API_X11, {}};
            w.x11 = e.hostWindow;
            if (gui->create(s->inst->plugin, CLAP_WINDOW_API_X11, false) && gui->set_parent(s->inst->plugin, &w) &&
                gui->show(s->inst->plugin)) {
                s->editor = true;
                editors.push_back(e);
            }
        }
    }
    std::printf("soak: %d instances of each library, %s, %.0f s\n", PER_LIBRARY,
                editors.empty() ? "no display: no editors" : "an editor of each open", seconds);
    std::printf("%8s %10s %10s %10s %14s %14s %14s %8s\n", "time s", "RSS MB", "heap MB", "held MB", "CPU/block us",
                "worst call ms", "worst CPU ms", "late");

    Figures f;
    std::atomic<bool> stop{false};
    std::thread audio(audioThread, std::ref(slots), std::ref(f), std::cref(stop));
    std::mt19937 gen(7);
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::seconds(10);
    auto nextCycle = start + std::chrono::seconds(5);
    auto nextState = start;
    long lastBlocks = 0;
    double lastCpu = 0;
    long stateRounds = 0, cycles = 0, pointerEvents = 0, stateMismatches = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        // The editors: a timer tick each, and now and then a wheel step on a knob.
        for (Editor& e : editors) {
            Slot& s = *e.slot;
            if (!s.host->timers.empty() && !without("ticks")) {
                const auto* timer = s.inst->ext<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
                timer->on_timer(s.inst->plugin, s.host->timers.front().id);
            }
            if (gen() % 4 == 0 && !without("pointer")) {
                Window root, parent, *children = nullptr;
                unsigned n = 0;
                if (XQueryTree(d, e.hostWindow, &root, &parent, &children, &n) && n > 0) {
                    static const double KNOBS[4] = {760, 1310, 1450, 1590};
                    XEvent ev{};
                    ev.xbutton.type = ButtonPress;
                    ev.xbutton.window = children[0];
                    ev.xbutton.x = int(KNOBS[gen() % 4] * 0.7);
                    ev.xbutton.y = int(128 * 0.7);
                    ev.xbutton.button = gen() & 1 ? Button4 : Button5;
                    ev.xbutton.same_screen = True;
                    XSendEvent(d, children[0], False, ButtonPressMask, &ev);
                    XFlush(d);
                    ++pointerEvents;
                }
                if (children) XFree(children);
            }
        }
        // A state saved and loaded back, on one instance the editors leave alone.
        if (Clock::now() >= nextState && !without("state")) {
            Slot& s = *slots[1 + gen() % (slots.size() - 2)];
            if (take(s, stop)) {
                OutStream out;
                s.inst->state()->save(s.inst->plugin, &out.stream);
                InStream in(out.data);
                s.inst->state()->load(s.inst->plugin, &in.stream);
                OutStream again;
                s.inst->state()->save(s.inst->plugin, &again.stream);
                if (again.data != out.data) ++stateMismatches;
                ++stateRounds;
                giveBack(s);
            }
            nextState = Clock::now() + std::chrono::milliseconds(60 + gen() % 120);
        }
        // An activation cycle.
        if (Clock::now() >= nextCycle && !without("cycles")) {
            Slot& s = *slots[1 + gen() % (slots.size() - 2)];
            if (take(s, stop)) {
                s.inst->plugin->deactivate(s.inst->plugin);
                s.inst->plugin->activate(s.inst->plugin, RATE, 1, BLOCK);
                ++cycles;
                giveBack(s);
            }
            nextCycle = Clock::now() + std::chrono::seconds(5);
        }
        if (Clock::now() >= nextReport) {
            const long blocks = f.blocks.load();
            const double cpu = f.cpu.load();
            std::printf("%8.0f %10.1f %10.1f %10.1f %14.1f %14.2f %14.2f %8ld\n",
                        std::chrono::duration<double>(Clock::now() - start).count(), residentKb() / 1024.0, heapMb(),
                        heldMb(),
                        blocks > lastBlocks ? 1e6 * (cpu - lastCpu) / double(blocks - lastBlocks) : 0.0,
                        1e3 * f.worstCall.load(), 1e3 * f.worstCallCpu.load(), f.late.load());
            std::fflush(stdout);
            lastBlocks = blocks;
            lastCpu = cpu;
            f.worstCall.store(0);
            f.worstCallCpu.store(0);
            nextReport += std::chrono::seconds(10);
        }
    }
    stop.store(true);
    audio.join();

    long lost = 0;
    for (auto& s : slots) {
        if (s->editor) continue;
        for (uint32_t id = 0; id < s->params; ++id)
            if (s->inst->value(id) != s->last[id]) ++lost;
    }
    std::printf("blocks %ld (late %ld), samples not finite %ld, changes lost %ld, state round trips %ld "
                "(differing %ld), activation cycles %ld, pointer events %ld\n",
                f.blocks.load(), f.late.load(), f.nonFinite.load(), lost, stateRounds, stateMismatches, cycles,
                pointerEvents);
    for (Editor& e : editors) {
        const auto* gui = e.slot->inst->ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
        gui->destroy(e.slot->inst->plugin);
        XDestroyWindow(d, e.hostWindow);
    }
    for (auto& s : slots) s->inst->plugin->deactivate(s->inst->plugin);
    slots.clear();
    if (d) XCloseDisplay(d);
    return f.nonFinite.load() == 0 && lost == 0 && stateMismatches == 0 ? 0 : 1;
}
