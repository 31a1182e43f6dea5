#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "abi/clap_abi.h"
#include "abi/clap_studio_abi.h"
#include "instance.h"
#include "edition.h"
#include "editor_model.h"
#include "gestures.h"
#include "engine_feed.h"
#include "thread_pool.h"

struct _XDisplay;

// The plug-in identifiers. Hosts store them in their projects: they never change.
inline constexpr char CLASSIC_PLUGIN_ID[] = "com.orbwell.tarnel9";
inline constexpr char STUDIO_PLUGIN_ID[] = "com.orbwell.tarnel9-studio";

struct Plugin;

// The editor's view of a CLAP instance: its values, its edits queued for the host, the
// host's menu and colours (gui_model.cpp).
class ClapEditorModel final : public tarnelgui::EditorModel {
public:
    explicit ClapEditorModel(Plugin& p) : p_(p) {}
    double value(int param) const override;
    void setValue(int param, double v) override;
    void gesture(int param, bool begin) override;
    std::string statusLine() const override;
    bool finerInput() const override;
    double modulated(int param) const override;
    uint32_t indication(int param) const override;
    bool hostMenu(int param, int x, int y) override;
    bool parseText(int param, const std::string& text, double& v) override;
    bool offers(int param) const override;
    double preDelayHeard() const override;

private:
    Plugin& p_;
};

// One CLAP instance: the shared instance and what CLAP adds to it. Every callback finds
// it through plugin_data.
struct Plugin {
    // One editor event waiting to be reported to the host.
    struct GuiEv {
        int32_t param;
        double value;
        int32_t kind;  // GUI_VALUE, GUI_BEGIN or GUI_END
    };

    std::atomic<uint32_t> inChannels{2};
    std::atomic<uint32_t> outChannels{2};
    clap_plugin_t plugin{};
    const clap_host_t* host = nullptr;
    // [audio-thread] set, [main-thread] cleared: the tail changed and the host is to hear of it.
    std::atomic<bool> tailChanged{false};
    const Edition* edition = &CLASSIC_EDITION;
    tarnel::Instance core;  // values, engine, supply, parking and figures, as the edition runs them
    tarnelgui::Gui* gui = nullptr;  // owned; freed by the editor teardown
    ClapEditorModel editorModel{*this};  // what the editor reaches this instance through
    _XDisplay* display = nullptr;   // the editor's connection, open from the first create to destruction
    clap_id timerId = CLAP_INVALID_ID;
    std::mutex queueMutex;  // guards guiEvents and gestures
    std::recursive_mutex guiMutex;
    // First in, first out; emptied by emit_gui, which keeps its storage: it grows on the
    // main thread only (gui_queue.cpp).
    std::vector<GuiEv> guiEvents;
    tarnelgui::GestureFrame gestures;  // the editor's open gesture
    double guiW = 1400;
    double guiH = 0;
    // Studio's editor: the host's scale factor (set_scale; 0: the screen's), and whether
    // the host has set a size (then no more default sizes).
    double guiScale = 0;
    bool guiSized = false;
    tarnelgui::EngineFeed feed;  // the editor's status line and meter
    // Studio: the host's colours for each parameter (0xAARRGGBB, 0: none), for a
    // controller mapped to it and for its automation. [main-thread]
    uint32_t mappingColour[ALL_PARAMS] = {};
    uint32_t automationColour[ALL_PARAMS] = {};
    // Studio: the host's thread pool, looked up at activation, for a render's syntheses.
    HostPool hostPool;

    explicit Plugin(const Edition& e);
};

enum { GUI_VALUE = 0, GUI_BEGIN = 1, GUI_END = 2 };

inline Plugin& rec(const clap_plugin_t* p) { return *static_cast<Plugin*>(p->plugin_data); }

// [main-thread] Allocates an instance of an edition with every field at its creation value.
const clap_plugin_t* createInstance(const clap_host_t* host, const Edition& edition = CLASSIC_EDITION);
