#include "snapshot.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "editor_model.h"
#include "gui.h"
#include "layout.h"
#include "loss.h"
#include "plate_design.h"

namespace {

// The editor's view of the values read from the plug-in: a still frame takes no edits.
class SnapshotModel final : public tarnelgui::EditorModel {
public:
    SnapshotModel(const double* values, bool studio, int count) : values_(values), studio_(studio), count_(count) {}
    double value(int param) const override { return values_[param]; }
    void setValue(int, double) override {}
    void gesture(int, bool) override {}
    std::string statusLine() const override { return ""; }
    bool finerInput() const override { return studio_; }  // Studio's editor: its labels
    bool parseText(int, const std::string&, double&) override { return false; }
    bool offers(int param) const override { return param >= 0 && param < count_; }

private:
    const double* values_;
    bool studio_;
    int count_;
};

}  // namespace

void writeSnapshot(PluginHost& host, const std::string& path, int view) {
    // Every value the plug-in has; a plug-in without plate parameters has the classic plate.
    double values[ALL_PARAMS];
    auto params = host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    const int count = int(params->count(host.plugin()));
    for (int i = 0; i < ALL_PARAMS; ++i) values[i] = i < count ? host.param(clap_id(i)) : PD[i].def;
    tarnelgui::Gui g;
    g.plate = designedPlate(values);
    g.platePage = false;  // a plug-in that offers the plate's design shows its plate view
    for (int i = 0; i < count && i < ALL_PARAMS; ++i) g.platePage |= PD[i].group == ParamGroup::Plate;
    SnapshotModel model(values, g.platePage, count);
    tarnelgui::bindModel(g, model);
    if (view != 0 && !g.platePage)
        throw std::runtime_error(std::string(host.descriptor()->name) + (view == 1 ? " has no plate view" : " has no tone view"));
    g.view = view;
    g.needleDecay = g.plateDecay = tarnel::loss::plateDecays(g.plate, values[P_DECAY]).t500;
    g.width = 1400;
    g.height = int(std::lround(1400 * tarnelgui::HEIGHT_PER_2000 / 2000));
    g.loadPanel();
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.width, g.height);
    cairo_t* cr = cairo_create(img);
    g.drawTo(cr);
    cairo_destroy(cr);
    if (g.panelCache) cairo_surface_destroy(g.panelCache);
    const std::string tmp = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(img, tmp.c_str());
    cairo_surface_destroy(img);
    if (status != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}
