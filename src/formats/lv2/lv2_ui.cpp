// The LV2 editor: the same panel as the CLAP editor, embedded in the host's ui:parent
// window. Everything it shows arrives through port events, so it works when the host
// runs it in another process; what it changes leaves through the host's write function.
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "gestures.h"
#include "gui.h"
#include "lv2_features.h"
#include "lv2_figures.h"
#include "gui_host.h"
#include "layout.h"
#include "lv2_ports.h"
#include "plate_design.h"
#include "obx.h"
#include "param_table.h"
#include "editor_model.h"

namespace {

// The host's scale factor, when its options give one.
double hostScale(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(lv2Feature(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(lv2Feature(features, LV2_OPTIONS__options));
    if (!map || !options) return 0;
    const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = options; o->key; ++o)
        if (o->key == key && o->type == floatType && o->size == sizeof(float) && o->value) {
            const float v = *static_cast<const float*>(o->value);
            if (v > 0 && v < 100) return v;
        }
    return 0;
}

struct Lv2Ui {
    PortLayout layout = STEREO_IN;
    Display* display = nullptr;
    tarnelgui::Gui gui;
    tarnelgui::EngineFeed feed;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
    tarnelgui::GestureFrame gestures;
    double values[ALL_PARAMS] = {};
    EngineFigures engine;  // from the plug-in's output ports
    std::unique_ptr<tarnelgui::EditorModel> model;  // what the editor reaches the plug-in through
};

// Reports one step of the editor's framing to the host: values through the write
// function, gesture ends through ui:touch when the host offers it.
auto reportTo(Lv2Ui& ui, float v) {
    return [&ui, v](int32_t i, tarnelgui::Edit e) {
        const uint32_t port = ui.layout.index(paramPort(i));
        if (e == tarnelgui::Edit::Value)
            ui.write(ui.controller, port, sizeof v, 0, &v);
        else if (ui.touch)
            ui.touch->touch(ui.touch->handle, port, e == tarnelgui::Edit::Begin);
    };
}

// The editor's view of the plug-in: values from port events, edits written to the host's
// ports framed by ui:touch.
class Lv2EditorModel final : public tarnelgui::EditorModel {
public:
    explicit Lv2EditorModel(Lv2Ui& ui) : ui_(ui) {}
    double value(int param) const override { return ui_.values[param]; }
    void setValue(int param, double v) override {
        if (!offers(param)) return;
        const double c = clampToRow(param, v);
        if (!std::isfinite(c)) return;
        ui_.values[param] = c;
        ui_.gestures.value(param, reportTo(ui_, float(c)));
    }
    void gesture(int param, bool begin) override {
        if (offers(param)) ui_.gestures.gesture(param, begin, reportTo(ui_, 0));
    }
    std::string statusLine() const override { return ui_.feed.text; }
    bool finerInput() const override { return true; }
    bool parseText(int param, const std::string& text, double& v) override {
        return offers(param) && paramParseInRange(param, text.c_str(), v);
    }
    bool offers(int param) const override { return param >= 0 && param < ui_.layout.paramCount(); }

private:
    Lv2Ui& ui_;
};

void destroyUi(Lv2Ui* ui) {
    if (!ui) return;
    ui->gestures.close(reportTo(*ui, 0));  // closed mid-drag
    if (ui->display) {
        obx::Guard guard;
        tarnelgui::dropWindow(ui->gui);
        XSync(ui->display, False);
        obx::remove(ui->display);
        XCloseDisplay(ui->display);
        ui->gui.display = nullptr;
    }
    delete ui;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const void* parent = lv2Feature(features, LV2_UI__parent);
    if (!parent || !write) return nullptr;
    Lv2Ui* ui = new (std::nothrow) Lv2Ui;
    if (!ui) return nullptr;
    ui->layout = layoutOf(descriptor ? descriptor->URI : nullptr);
    try {
        ui->write = write;
        ui->controller = controller;
        ui->touch = static_cast<const LV2UI_Touch*>(lv2Feature(features, LV2_UI__touch));
        for (int i = 0; i < ALL_PARAMS; ++i) ui->values[i] = PD[i].def;
        ui->gui.platePage = ui->layout.studio;  // Studio designs its plate
        ui->gui.plate = designedPlate(ui->values);
        ui->model = std::make_unique<Lv2EditorModel>(*ui);
        tarnelgui::bindModel(ui->gui, *ui->model);
        obx::Guard guard;
        ui->display = XOpenDisplay(nullptr);
        if (!ui->display) {
            delete ui;
            return nullptr;
        }
        obx::add(ui->display);
        ui->gui.sizing = tarnelgui::FOLLOWS_LV2_HOST;  // as Studio's: the screen's scale, the host's window
        uint32_t w = 0, h = 0;
        tarnelgui::openingSize(ui->display, hostScale(features), w, h);
        tarnelgui::openWindow(ui->gui, ui->display, Window(reinterpret_cast<uintptr_t>(parent)), int32_t(w),
                              int32_t(h));
        ui->gui.needleDecay = ui->gui.plateDecay = ui->values[P_DECAY];
        XMapWindow(ui->display, ui->gui.window);
        XFlush(ui->display);
        if (auto* resize = static_cast<const LV2UI_Resize*>(lv2Feature(features, LV2_UI__resize)))
            resize->ui_resize(resize->handle, int(ui->gui.winW), int(ui->gui.winH));  // the size it took
        *widget = reinterpret_cast<LV2UI_Widget>(uintptr_t(ui->gui.window));
    } catch (...) {
        destroyUi(ui);
        return nullptr;
    }
    return ui;
}

void cleanup(LV2UI_Handle h) {
    try {
        destroyUi(static_cast<Lv2Ui*>(h));
    } catch (...) {
        // cleanup has no answer to give; the host drops the editor either way.
    }
}

void portEvent(LV2UI_Handle h, uint32_t index, uint32_t size, uint32_t format, const void* buffer) {
    Lv2Ui& ui = *static_cast<Lv2Ui*>(h);
    if (format != 0 || size != sizeof(float) || !buffer) return;
    const uint32_t port = ui.layout.stereo(index);
    const double v = *static_cast<const float*>(buffer);
    if (!std::isfinite(v)) return;
    const int id = paramOfPort(port);
    if (id >= 0 && id < ui.layout.paramCount()) {
        ui.values[id] = clampToRow(id, v);
        if (PD[id].group == ParamGroup::Plate) ui.gui.plate = designedPlate(ui.values);
    } else {
        ui.engine.take(port, v);
    }
}

// About 30 times a second: the engine's figures, the editor's X events, a frame when
// anything visible changed. Non-zero once the host's window took ours away.
int idle(LV2UI_Handle h) {
    Lv2Ui& ui = *static_cast<Lv2Ui*>(h);
    try {
        obx::Guard guard;
        const EngineFigures& e = ui.engine;
        if (ui.layout.studio) ui.gui.plate = designedPlate(ui.values);  // the editor's own changes too
        ui.feed.follow(ui.gui, e.load, e.rate, e.idle, e.shownPlate(ui.values[P_DECAY]), e.damperMoving);
        ui.gui.pump();
    } catch (...) {
        // A frame that could not be drawn is skipped; the next idle call draws again.
    }
    return ui.gui.window ? 0 : 1;
}

// The host resizes the editor: the window takes the size, the panel fits inside it.
int resize(LV2UI_Feature_Handle h, int width, int height) {
    Lv2Ui& ui = *static_cast<Lv2Ui*>(h);
    if (width <= 0 || height <= 0) return 1;
    obx::Guard guard;
    tarnelgui::resizeWindow(ui.gui, int32_t(width), int32_t(height));
    return 0;
}

const LV2UI_Idle_Interface IDLE = {idle};
const LV2UI_Resize RESIZE = {nullptr, resize};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &IDLE;
    if (std::strcmp(uri, LV2_UI__resize) == 0) return &RESIZE;
    return nullptr;
}

const LV2UI_Descriptor STEREO_DESCRIPTOR = {TARNEL_LV2_UI_URI, instantiate, cleanup, portEvent, extensionData};
const LV2UI_Descriptor MONO_DESCRIPTOR = {TARNEL_LV2_MONO_UI_URI, instantiate, cleanup, portEvent, extensionData};
const LV2UI_Descriptor STUDIO_DESCRIPTOR = {TARNEL_LV2_STUDIO_UI_URI, instantiate, cleanup, portEvent, extensionData};
const LV2UI_Descriptor STUDIO_MONO_DESCRIPTOR = {TARNEL_LV2_STUDIO_MONO_UI_URI, instantiate, cleanup, portEvent,
                                                 extensionData};
const LV2UI_Descriptor* const DESCRIPTORS[] = {&STEREO_DESCRIPTOR, &MONO_DESCRIPTOR, &STUDIO_DESCRIPTOR,
                                               &STUDIO_MONO_DESCRIPTOR};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index < sizeof DESCRIPTORS / sizeof DESCRIPTORS[0] ? DESCRIPTORS[index] : nullptr;
}
