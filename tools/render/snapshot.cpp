#include "snapshot.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "gui.h"
#include "layout.h"

void writeSnapshot(PluginHost& host, const std::string& path) {
    double values[5];
    for (int i = 0; i < 5; ++i) values[i] = host.param(clap_id(i));
    tarnelgui::Gui g;
    g.getValue = [&values](int i) { return values[i]; };
    g.needleDecay = g.plateDecay = values[0];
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
