// The editor's cost on the host's main thread, per timer tick (the host ticks it about
// 30 times a second): idle (nothing changes: the status line's load figure alone, refreshed
// every 15th tick), and with a value changing every tick (a frame each). Each library's
// editor at 1400 x 600 in a host window, through its CLAP entry; Studio's again with 100
// presets of the user's, none of them the setting (its preset bar looks for the preset the
// values are on every tick). Needs an X server (xvfb-run).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "test_host.h"

using namespace testhost;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void measure(const char* name, const char* path, Display* d) {
    Library lib(path);
    FakeHost host;
    Instance inst(lib, host);
    const auto* gui = inst.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const auto* timer = inst.ext<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1400, 600, 0, 0, 0);
    XMapWindow(d, parent);
    XSync(d, False);
    gui->create(inst.plugin, CLAP_WINDOW_API_X11, false);
    clap_window_t w{CLAP_WINDOW_API_X11, {}};
    w.x11 = parent;
    gui->set_parent(inst.plugin, &w);
    gui->show(inst.plugin);
    auto tick = [&] { timer->on_timer(inst.plugin, host.timers.front().id); };
    for (int i = 0; i < 60; ++i) tick();  // the first frames, the needle at rest

    constexpr int TICKS = 3000;
    double t0 = threadCpuSeconds();
    for (int i = 0; i < TICKS; ++i) tick();
    const double idle = (threadCpuSeconds() - t0) / TICKS;

    InputEvents ev;
    t0 = threadCpuSeconds();
    constexpr int DRAWN = 300;
    for (int i = 0; i < DRAWN; ++i) {
        ev.clear();
        ev.value(2, 20 + i % 60);  // the mix moves: a frame every tick
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
        tick();
    }
    const double drawn = (threadCpuSeconds() - t0) / DRAWN;
    std::printf("%-16s idle %8.2f us per tick (%.3f %% of a core at 30 ticks/s)   a frame each tick %8.1f us\n", name,
                1e6 * idle, 100 * 30 * idle, 1e6 * drawn);
    gui->destroy(inst.plugin);
    XDestroyWindow(d, parent);
    XSync(d, False);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_editor: no X server (run it under xvfb-run)\n");
        return 1;
    }
    std::printf("the editor on the main thread, 1400 x 600, CPU time of the calling thread per timer tick\n");
    measure("Tarnel 9", CLASSIC_PATH, d);
    char home[] = "/tmp/tarnel-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_DATA_HOME", home, 1);  // none of the user's
    measure("Tarnel 9 Studio", STUDIO_PATH, d);
    const std::string folder = std::string(home) + "/tarnel9/presets";
    if (std::system(("mkdir -p " + folder).c_str()) != 0) return 1;
    for (int i = 0; i < 100; ++i)
        std::ofstream(folder + "/bench " + std::to_string(i) + ".preset")
            << "# bench " << i << "\n# preset: the mix and output stay as they are\n0=" << 1 + i * 0.03 << "\n";
    measure("  100 user's", STUDIO_PATH, d);
    if (std::system((std::string("rm -rf ") + home).c_str()) != 0) return 1;
    XCloseDisplay(d);
    return 0;
}
