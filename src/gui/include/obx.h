#pragma once

// Keeps X errors caused by the editor inside the plug-in: a registry of the display
// connections the plug-in opened, and a scoped guard that installs an error handler
// which drops errors on those connections and passes every other error on.
#include <X11/Xlib.h>

#include <mutex>
#include <set>

namespace obx {

struct Reg {
    std::mutex mutex;           // innermost lock of the editor; never held across an X call
    std::set<Display*> displays;
};

// The process-wide registry.
Reg& reg();

int& depth();
XErrorHandler& prevH();

int onError(Display* display, XErrorEvent* event);

// Installs onError while at least one guard lives on this thread; the outermost guard
// syncs every registered connection at its end (so that errors of the guarded section
// arrive while onError is still installed) and restores the previous handler.
class Guard {
public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// Registration, by the code that opens and closes connections.
void add(Display* d);
void remove(Display* d);

}  // namespace obx
