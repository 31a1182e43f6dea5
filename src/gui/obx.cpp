#include "obx.h"

namespace obx {

Reg& reg() {
    static Reg r;
    return r;
}

int& depth() {
    static thread_local int d = 0;
    return d;
}

XErrorHandler& prevH() {
    static thread_local XErrorHandler h = nullptr;
    return h;
}

int onError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard<std::mutex> lock(reg().mutex);
        if (reg().displays.count(display)) return 0;  // ours: dropped
    }
    const XErrorHandler previous = prevH();
    if (previous && previous != onError) return previous(display, event);
    return 0;
}

Guard::Guard() {
    if (depth()++ == 0) {
        const XErrorHandler old = XSetErrorHandler(onError);
        prevH() = old == onError ? nullptr : old;
    }
}

Guard::~Guard() {
    if (--depth() != 0) return;
    std::set<Display*> copy;
    {
        std::lock_guard<std::mutex> lock(reg().mutex);
        copy = reg().displays;
    }
    for (Display* d : copy) XSync(d, False);  // errors of this section arrive now
    const XErrorHandler current = XSetErrorHandler(prevH());
    if (current != onError) XSetErrorHandler(current);  // another component's handler stays
    prevH() = nullptr;
}

void add(Display* d) {
    std::lock_guard<std::mutex> lock(reg().mutex);
    reg().displays.insert(d);
}

void remove(Display* d) {
    std::lock_guard<std::mutex> lock(reg().mutex);
    reg().displays.erase(d);
}

}  // namespace obx
