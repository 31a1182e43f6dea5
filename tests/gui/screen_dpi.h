#pragma once

// The X server's Xft.dpi resource set for the object's life, as a desktop sets it for a
// high-density screen. The server is the test's own (xvfb-run), which has none before.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

class ScreenDpi {
public:
    ScreenDpi(Display* d, int dpi) : d_(d) {
        const std::string text = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(d_, DefaultRootWindow(d_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.c_str()), int(text.size()));
        XSync(d_, False);
    }
    ~ScreenDpi() {
        XDeleteProperty(d_, DefaultRootWindow(d_), XA_RESOURCE_MANAGER);
        XSync(d_, False);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    Display* d_;
};

// The window manager's work area set on the root window for the object's life, as a
// desktop on a smaller screen has it.
class WorkArea {
public:
    WorkArea(Display* d, long width, long height) : d_(d) {
        const long area[4] = {0, 0, width, height};
        XChangeProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
        XSync(d_, False);
    }
    ~WorkArea() {
        XDeleteProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_WORKAREA", False));
        XSync(d_, False);
    }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

private:
    Display* d_;
};
