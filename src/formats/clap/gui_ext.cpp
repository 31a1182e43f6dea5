// The CLAP gui extension: an X11 child window embedded in the host's window.
#include <X11/Xlib.h>
#include <cairo/cairo-xlib.h>

#include <cmath>
#include <cstring>

#include "editor.h"
#include "extensions.h"
#include "gui.h"
#include "gui_host.h"
#include "gui_queue.h"
#include "host.h"
#include "layout.h"
#include "obx.h"
#include "editor_model.h"

using tarnelgui::Gui;

namespace {

constexpr uint32_t TIMER_MS = 33;

Display* xDisplay(const Plugin& p) { return reinterpret_cast<Display*>(p.display); }

// [guiMutex held] The opening size: the host's scale factor, or the screen's.
void defaultSize(Plugin& p) {
    uint32_t w = 0, h = 0;
    tarnelgui::openingSize(xDisplay(p), p.guiScale, w, h);
    p.guiW = w;
    p.guiH = h;
}

// [main-thread]
bool g_supported(const clap_plugin_t*, const char* api, bool floating) {
    return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !floating;
}

// [main-thread]
bool g_preferred(const clap_plugin_t*, const char** api, bool* floating) {
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

// [main-thread]
bool g_create(const clap_plugin_t* plugin, const char* api, bool floating) {
    if (!g_supported(plugin, api, floating)) return false;
    Plugin& p = rec(plugin);
    try {
        obx::Guard guard;
        std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
        if (!p.display) {
            obx::Guard nested;
            Display* d = XOpenDisplay(nullptr);
            if (!d) return false;
            obx::add(d);
            p.display = d;
        }
        if (!p.gui) {
            p.gui = new Gui;
            p.gui->sizing = p.edition->editorSizing;
            p.gui->platePage = p.edition->params.designsPlate;  // Studio designs its plate
            p.gui->plate = p.core.plate();
            tarnelgui::bindModel(*p.gui, p.editorModel);
            p.gui->needleDecay = p.gui->plateDecay = p.core.shownDecay();
        }
        if (!p.edition->editorSizing.scalesToScreen)
            p.guiH = p.guiW * tarnelgui::HEIGHT_PER_2000 / 2000;  // the last width the host set, in proportion
        else if (!p.guiSized)
            defaultSize(p);
    } catch (...) {
        return false;
    }
    if (const clap_host_timer_support_t* timers = hostTimers(p); timers && p.timerId == CLAP_INVALID_ID)
        timers->register_timer(p.host, TIMER_MS, &p.timerId);
    return true;
}

// [main-thread]
void g_destroy(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    try {
        editorClosed(p);
        if (const clap_host_timer_support_t* timers = hostTimers(p); timers && p.timerId != CLAP_INVALID_ID) {
            timers->unregister_timer(p.host, p.timerId);
            p.timerId = CLAP_INVALID_ID;
        }
        obx::Guard guard;
        std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
        editorTeardown(p);
        if (p.display) XSync(xDisplay(p), False);
    } catch (...) {
        // Only the editor's own window and drawing can fail here; destroy has no answer to
        // give, and the instance goes on without an editor.
    }
}

// [main-thread] X11 windows are sized in real pixels: where the editor scales to the
// screen, the host's scale factor sets the opening size (until the host sets one itself).
bool g_set_scale(const clap_plugin_t* plugin, double scale) {
    Plugin& p = rec(plugin);
    if (!p.edition->editorSizing.scalesToScreen || !(scale > 0 && scale < 100)) return false;
    obx::Guard guard;
    std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
    p.guiScale = scale;
    if (!p.guiSized && p.gui) defaultSize(p);
    return true;
}

// [main-thread]
bool g_get_size(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
    Plugin& p = rec(plugin);
    std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
    *width = uint32_t(std::lround(p.guiW));
    *height = uint32_t(std::lround(p.guiH));
    return true;
}

// [main-thread]
bool g_can_resize(const clap_plugin_t*) { return true; }

// [main-thread]
bool g_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = uint32_t(tarnelgui::PANEL_W);
    hints->aspect_ratio_height = uint32_t(tarnelgui::HEIGHT_PER_2000);  // the panel's proportions, whole units down
    return true;
}

// [main-thread]
bool g_adjust_size(const clap_plugin_t*, uint32_t* width, uint32_t* height) {
    tarnelgui::adjustSize(*width, *height);
    return true;
}

// [main-thread]
bool g_set_size(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
    Plugin& p = rec(plugin);
    obx::Guard guard;
    std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
    p.guiW = width;
    p.guiH = height;
    p.guiSized = true;
    if (p.gui && p.gui->window) tarnelgui::resizeWindow(*p.gui, int32_t(width), int32_t(height));
    return true;
}

// [main-thread]
bool g_set_parent(const clap_plugin_t* plugin, const clap_window_t* window) {
    Plugin& p = rec(plugin);
    try {
        obx::Guard guard;
        std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
        Gui* g = p.gui;
        if (!g) return false;
        if (g->window) tarnelgui::dropWindow(*g);  // a second set_parent moves the editor to a new window
        if (!p.display) return false;
        tarnelgui::openWindow(*g, xDisplay(p), Window(window ? window->x11 : 0), int32_t(std::lround(p.guiW)),
                              int32_t(std::lround(p.guiH)));
        return true;
    } catch (...) {
        return false;
    }
}

// [main-thread]
bool g_set_transient(const clap_plugin_t*, const clap_window_t*) { return false; }

// [main-thread]
void g_suggest_title(const clap_plugin_t*, const char*) {}

// [main-thread]
bool g_show(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    obx::Guard guard;
    std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
    Gui* g = p.gui;
    if (!g) return false;
    if (g->window && g->surface) {
        XMapWindow(g->display, g->window);
        XFlush(g->display);
        g->present();
    }
    return true;
}

// [main-thread]
bool g_hide(const clap_plugin_t* plugin) {
    Plugin& p = rec(plugin);
    obx::Guard guard;
    std::lock_guard<std::recursive_mutex> lock(p.guiMutex);
    Gui* g = p.gui;
    if (!g) return false;
    if (g->window) {
        XUnmapWindow(g->display, g->window);
        XFlush(g->display);
    }
    return true;
}

}  // namespace

void editorTeardown(Plugin& p) {
    if (!p.gui) return;
    tarnelgui::dropWindow(*p.gui);
    delete p.gui;
    p.gui = nullptr;
}

void displayClose(Plugin& p) {
    if (!p.display) return;
    obx::Guard nested;
    Display* d = xDisplay(p);
    XSync(d, False);
    obx::remove(d);
    XCloseDisplay(d);
    p.display = nullptr;
}

const clap_plugin_gui_t EXT_GUI = {g_supported,  g_preferred,    g_create,   g_destroy,     g_set_scale,
                                   g_get_size,   g_can_resize,   g_resize_hints, g_adjust_size, g_set_size,
                                   g_set_parent, g_set_transient, g_suggest_title, g_show,   g_hide};
