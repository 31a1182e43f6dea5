// Drawing the editor: the panel band with its moving parts, and the graph band with the
// status lines and the reverberation time over frequency.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "c_number.h"
#include "tarnel_version.h"
#include "gui.h"
#include "layout.h"
#include "loss.h"
#include "controls.h"
#include "paint.h"
#include "panel_front.h"
#include "preset_bar.h"

namespace tarnelgui {

namespace {

constexpr double DEG = M_PI / 180;
constexpr double DASH_ON = 8, DASH_OFF = 6;  // the decay setting's dashed line

using paint::font;
using paint::rgb;
using paint::text;

// A white pointer from radius r0 to r1 at `deg` degrees around (x, y).
void pointer(cairo_t* cr, double x, double y, double deg, double width, double r0, double r1) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, deg * DEG);
    rgb(cr, 240, 240, 234);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, -r0);
    cairo_line_to(cr, 0, -r1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The amber ring around the control under the pointer.
void hoverRing(cairo_t* cr, double x, double y, double r) {
    rgb(cr, 208, 154, 16);
    cairo_set_line_width(cr, 3);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// A number as short as it reads: 2, 0.5, 0.015, 1.25.
std::string figure(double v) {
    char buf[32];
    tarnel::printC(buf, sizeof buf, "%.3g", v);
    return buf;
}

double plotX(double f) { return 58 + std::log(f / 20) * 1124 / 6.907755278982137; }
double plotY(double t) { return 260 - std::log(t / 0.1) * 230 / 5.298317366548036; }

}  // namespace

double Gui::rt60(double decay, double f) const {
    return tarnel::loss::LN_1E6 / tarnel::loss::rateAt(plate, tarnel::loss::damperFor(plate, decay), f);
}

std::string Gui::plateLine() const {
    char buf[260];
    tarnel::printC(buf, sizeof buf,
                  "PLATE NOW  RT60 %.2f s at 125 Hz \u00b7 %.2f s at 500 Hz \u00b7 %.2f s at 2 kHz \u00b7 %.2f s at 8 kHz%s",
                  rt60(plateDecay, 125), plateDecay, rt60(plateDecay, 2000), rt60(plateDecay, 8000),
                  damperMoving ? "   \u00b7   damper moving" : "");
    return buf;
}

std::string Gui::readoutText() const {
    if (!readout || !getValue || editParam >= 0) return "";  // the text field stands in its place
    const int control = dragKnob >= 0 ? dragKnob : hover;
    char buf[200] = "";
    if (control == SWITCH) {
        static const char* const NAMES[4] = {"0 (off: only DC blocked, 20 Hz)", "1 (high-pass 100 Hz)",
                                             "2 (high-pass 200 Hz)", "3 (high-pass 400 Hz)"};
        tarnel::printC(buf, sizeof buf, "BASS CUT %s", NAMES[bass()]);
    } else if (const Control* c = controlById(control); c && c->kind == ControlKind::Bar) {
        return barHint(c->value);
    } else if (c && c->kind == ControlKind::Knob) {
        const double v = getValue(c->param);
        switch (c->param) {
            case 0:
                tarnel::printC(buf, sizeof buf, "DECAY %.2f s at 500 Hz (damper plate; low %.1f s at 125 Hz, high %.2f s at 4 kHz)",
                              v, rt60(v, 125), rt60(v, 4000));
                break;
            case 2: tarnel::printC(buf, sizeof buf, "MIX %.0f %% reverb (dry %.0f %%)", v, 100 - v); break;
            case 3: tarnel::printC(buf, sizeof buf, "PRE-DELAY %.0f ms", v); break;
            default: tarnel::printC(buf, sizeof buf, "OUTPUT %+.1f dB", v); break;
        }
    }
    return buf;
}

void Gui::drawTo(cairo_t* cr) {
    const double s = width / PANEL_W;
    rgb(cr, 10, 10, 10);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, originX, originY);
    cairo_rectangle(cr, 0, 0, width, height > 0 ? height : width * HEIGHT_PER_2000 / 2000);
    cairo_clip(cr);  // nothing outside the panel
    if (platePage && view != 0) {
        if (view == 1)
            drawPlateView(cr, s);
        else
            drawToneView(cr, s);
        drawTabs(cr, s);
        drawPresetBar(cr, s);
        drawOverlay(cr, s);
        cairo_restore(cr);
        return;
    }

    drawArtwork(cr, s);
    drawPanel(cr, s);
    cairo_save(cr);
    cairo_translate(cr, 0, PANEL_H * s);
    cairo_scale(cr, width / GRAPH_W, width / GRAPH_W);
    drawGraph(cr);
    cairo_restore(cr);
    if (platePage) {
        drawTabs(cr, s);
        drawPresetBar(cr, s);
    }
    drawOverlay(cr, s);
    cairo_restore(cr);
}

// The panel artwork, scaled once per width into panelCache.
void Gui::drawArtwork(cairo_t* cr, double s) {
    if (panelImage && (!panelCache || cacheScale != s)) {
        if (panelCache) cairo_surface_destroy(panelCache);
        panelCache = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(PANEL_W * s)), int(std::ceil(PANEL_H * s)));
        cairo_t* c = cairo_create(panelCache);
        // Scaled from the artwork's full resolution, whatever panel units it has.
        const double art = cairo_image_surface_get_width(panelImage) / PANEL_W;
        cairo_scale(c, s / art, s / art);
        cairo_set_source_surface(c, panelImage, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_rectangle(c, 0, 0, PANEL_W * art, PANEL_H * art);
        cairo_fill(c);
        cairo_destroy(c);
        cacheScale = s;
    }
    if (panelCache) {
        cairo_set_source_surface(cr, panelCache, 0, 0);
        cairo_rectangle(cr, 0, 0, PANEL_W * s, PANEL_H * s);
        cairo_fill(cr);
    }
}

// The panel's moving parts: the meter, the lamp, the switch and the knobs.
void Gui::drawPanel(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    drawMeter(cr);
    drawLamp(cr);
    for (const Control& c : CONTROLS)
        if (c.kind == ControlKind::Switch) drawSwitch(cr, c);
    if (studioInput) drawStudioLabels(cr);
    for (const Control& c : CONTROLS)
        if (c.kind == ControlKind::Knob) drawKnob(cr, c);
    cairo_restore(cr);
}

void Gui::drawMeter(cairo_t* cr) const {
    auto meterLine = [&](double decay, double r0, double r1) {
        const double a = meterAngle(decay) * DEG;
        cairo_move_to(cr, METER_X + r0 * std::sin(a), METER_Y - r0 * std::cos(a));
        cairo_line_to(cr, METER_X + r1 * std::sin(a), METER_Y - r1 * std::cos(a));
        cairo_stroke(cr);
    };
    // The setting's mark on the meter scale, then the needle with its hub.
    rgb(cr, 168, 40, 32);
    cairo_set_line_width(cr, 3);
    meterLine(getValue(0), 114, 122);
    rgb(cr, 20, 20, 20);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    meterLine(needleDecay, 20, 110);
    rgb(cr, 34, 34, 34);
    cairo_new_path(cr);
    cairo_arc(cr, METER_X, METER_Y, 7, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The damper lamp, glowing while the damper moves.
void Gui::drawLamp(cairo_t* cr) const {
    if (damperMoving)
        rgb(cr, 255, 138, 58);
    else
        rgb(cr, 96, 50, 30);
    cairo_new_path(cr);
    cairo_arc(cr, LAMP_X, LAMP_Y, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    if (damperMoving) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(LAMP_X, LAMP_Y, 2, LAMP_X, LAMP_Y, 18);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.55, 0.23, 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.55, 0.23, 0);
        cairo_new_path(cr);
        cairo_arc(cr, LAMP_X, LAMP_Y, 18, 0, 2 * M_PI);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
}

// The bass-cut switch's pointer at one of four positions.
void Gui::drawSwitch(cairo_t* cr, const Control& c) const {
    long p = std::lround(getValue(c.param));
    p = p > 2 ? 3 : p < 1 ? 0 : p;
    pointer(cr, c.cx, c.cy, double(p * 30 - 45), 5, 6, 22);
    if (hover == c.id) hoverRing(cr, c.cx, c.cy, 32);
}

// A knob's pointer, from -150 degrees at the minimum to +150 at the maximum.
void Gui::drawKnob(cairo_t* cr, const Control& c) const {
    const double x = c.cx, y = c.cy, r = c.r;
    const int param = c.param;
    const double n = normFromValue(param, getValue(param));
    pointer(cr, x, y, n * 300 - 150, 4, 0.15 * r, 0.62 * r);
    if (dragKnob == c.id || hover == c.id) hoverRing(cr, x, y, 1.12 * r);
    auto angle = [param](double v) {
        const double m = std::clamp(normFromValue(param, v), 0.0, 1.0);
        return (m * 300 - 240) * M_PI / 180;
    };
    drawMarks(cr, param, x, y, r, angle(getValue(param)), angle);
}

std::string Gui::plateLegend() const {
    const int m = std::clamp(int(std::lround(getValue(P_MATERIAL))), 0, PD[P_MATERIAL].valueCount - 1);
    return std::string(PD[P_MATERIAL].valueNames[m]) + " plate " + figure(plate.lx) + " m x " + figure(plate.ly) +
           " m x " + figure(plate.thickness * 1000) + " mm";
}

std::string Gui::knobValueText(int param) const {
    const double v = getValue(param);
    char buf[64];
    if (param == P_DECAY)
        tarnel::printC(buf, sizeof buf, "%.2f s", v);
    else if (PD[param].text == TextKind::Format)
        tarnel::printC(buf, sizeof buf, PD[param].format, v);
    else if (PD[param].text == TextKind::ValueName)
        paramText(param, v, buf, sizeof buf);
    else
        tarnel::printC(buf, sizeof buf, "%.0f %%", v);  // the brightness
    return buf;
}

// Studio's editor names the plate heard in the name block, and gives every knob's value
// under it, between the ends of its scale.
void Gui::drawStudioLabels(cairo_t* cr) const {
    const std::string legend = plateLegend();
    if (legend != CLASSIC_PLATE_LEGEND) {
        paintFrontPlate(cr, 36, 147, 300, 18);
        rgb(cr, 60, 62, 66);
        font(cr, LEGEND_SIZE);
        cairo_text_extents_t e;
        cairo_text_extents(cr, legend.c_str(), &e);
        if (e.x_advance > 290) font(cr, LEGEND_SIZE * 290 / e.x_advance);
        text(cr, legend.c_str(), LEGEND_X, LEGEND_Y, 0.5);
    }
    rgb(cr, 28, 30, 34);
    font(cr, 12, true);
    for (const Control& c : CONTROLS)
        if (c.kind == ControlKind::Knob) text(cr, knobValueText(c.param).c_str(), c.cx, 218, 0.5);
}

void Gui::drawCurve(cairo_t* cr, double decay) const {
    cairo_new_path(cr);
    for (int i = 0; i < 200; ++i) {
        const double f = 20 * std::pow(1000.0, i / 199.0);
        double y = plotY(rt60(decay, f));
        y = y < 30 ? 30 : y > 260 ? 260 : y;
        if (i == 0)
            cairo_move_to(cr, plotX(f), y);
        else
            cairo_line_to(cr, plotX(f), y);
    }
    cairo_stroke(cr);
}

// Where the plate's curve runs beyond the graph's 20 s or below its 0.1 s, it is held at
// the top or the bottom line: Studio marks those stretches with arrows and says so.
void Gui::drawClipSign(cairo_t* cr, double decay) const {
    for (const bool top : {true, false}) {
        double from = -1, to = -1;
        for (int i = 0; i < 200; ++i) {
            const double f = 20 * std::pow(1000.0, i / 199.0), y = plotY(rt60(decay, f));
            if (top ? y >= 30 : y <= 260) continue;
            if (from < 0) from = plotX(f);
            to = plotX(f);
        }
        if (from < 0) continue;
        // Arrows inside the plot, pointing out of it.
        const double tip = top ? 36 : 254, tail = top ? 42 : 248;
        rgb(cr, 77, 163, 255);
        cairo_set_line_width(cr, 2);
        const double last = std::max(from + 6, to - 6);
        for (double x = from + 6; x <= last; x += 24) {
            cairo_move_to(cr, x - 5, tail);
            cairo_line_to(cr, x, tip);
            cairo_line_to(cr, x + 5, tail);
            cairo_stroke(cr);
        }
        font(cr, 12, true);
        // The words under (over) the arrows, where the held curve leaves the plot clear.
        if (top)
            text(cr, "above 20 s", from + 1, 60);
        else
            text(cr, "below 0.1 s", to, 238, 1);
    }
}

// The version, the status line and, in the amber of the hover ring, the exact value of
// the control under the pointer or being dragged, laid out so that they never overlap.
// Studio's preset bar takes the version's place, and the version goes to the end of the
// plate line below.
void Gui::drawTopLine(cairo_t* cr) {
    static const char VERSION[] = "PLUGIN VERSION " TARNEL_VERSION;
    cairo_text_extents_t e;
    font(cr, 12);
    cairo_text_extents(cr, VERSION, &e);
    double versionEnd = VERSION_X + e.width;
    rgb(cr, 108, 112, 121);
    if (session && platePage) {
        text(cr, VERSION, STATUS_END, 50, 1);
        versionEnd = (BAR_PANEL_X + BAR_W) * GRAPH_W / PANEL_W;
    } else {
        text(cr, VERSION, VERSION_X, 20);
    }

    const std::string status = statusLine ? statusLine() : "";
    cairo_text_extents(cr, status.c_str(), &e);
    const double statusStart = status.empty() ? STATUS_END : STATUS_END - e.width;
    const std::string value = readoutText();
    ReadoutPlace place{READOUT_X, 1, true};
    if (!value.empty()) {
        font(cr, 12, true);
        cairo_text_extents(cr, value.c_str(), &e);
        place = placeReadout(versionEnd, statusStart, e.width);
        rgb(cr, 208, 154, 16);
        font(cr, 12 * place.scale, true);
        text(cr, value.c_str(), place.centre, 20, 0.5);
    }
    if (!status.empty() && place.showStatus) {
        rgb(cr, 141, 145, 154);
        font(cr, 12);
        text(cr, status.c_str(), STATUS_END, 20, 1);
    }
}

void Gui::drawGraph(cairo_t* cr) {
    rgb(cr, 25, 27, 31);
    cairo_rectangle(cr, 0, 0, GRAPH_W, GRAPH_H);
    cairo_fill(cr);

    drawTopLine(cr);
    const std::string line = plateLine();
    rgb(cr, 220, 222, 226);
    font(cr, 13.5, true);
    text(cr, line.c_str(), 16, 50);

    cairo_translate(cr, 0, 70);
    rgb(cr, 200, 204, 212);
    font(cr, 13, true);
    static const char TITLE[] =
        "REVERBERATION TIME RT60 OVER FREQUENCY  (plate model: thermoelastic + damper plate + high-frequency loss)";
    // With a wide Sans the title would run into the legend at 852: narrow it to fit.
    cairo_text_extents_t title;
    cairo_text_extents(cr, TITLE, &title);
    if (title.x_advance > 760) font(cr, 13 * 740 / title.x_advance, true);
    text(cr, TITLE, 58, 18);

    drawGrid(cr);
    const bool settingDrawn = drawCurves(cr);
    drawLegend(cr, settingDrawn);
}

// The graph's grid: seconds up, hertz across, with their labels.
void Gui::drawGrid(cairo_t* cr) const {
    cairo_set_line_width(cr, 1);
    font(cr, 12);
    for (double t : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        if (t == 1)
            rgb(cr, 90, 94, 102);
        else
            rgb(cr, 42, 45, 51);
        cairo_move_to(cr, 58, plotY(t));
        cairo_line_to(cr, 1182, plotY(t));
        cairo_stroke(cr);
        char label[16];
        tarnel::printC(label, sizeof label, t < 1 ? "%.1f" : "%.0f", t);
        rgb(cr, 154, 158, 166);
        text(cr, label, 50, plotY(t) + 4, 1);
    }
    const double freqs[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    const char* const names[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (int i = 0; i < 10; ++i) {
        rgb(cr, 58, 62, 70);
        cairo_move_to(cr, plotX(freqs[i]), 30);
        cairo_line_to(cr, plotX(freqs[i]), 260);
        cairo_stroke(cr);
        rgb(cr, 154, 158, 166);
        text(cr, names[i], plotX(freqs[i]), 277, 0.5);
    }
    rgb(cr, 154, 158, 166);
    text(cr, "Hz", 620, 294, 0.5);
    cairo_save(cr);
    cairo_translate(cr, 18, 145);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, "s", 0, 4, 0.5);
    cairo_restore(cr);
}

// The plate's RT60 over frequency, and dashed the decay setting's where it differs; true
// when the setting's line is drawn.
bool Gui::drawCurves(cairo_t* cr) const {
    const double dash[2] = {DASH_ON, DASH_OFF};
    const double setting = getValue(0);
    const bool settingDrawn = std::fabs(setting - plateDecay) > tarnel::loss::SAME_DECAY;
    if (settingDrawn) {
        rgb(cr, 141, 145, 154);
        cairo_set_line_width(cr, 2);
        cairo_set_dash(cr, dash, 2, 0);
        drawCurve(cr, setting);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    rgb(cr, 77, 163, 255);
    cairo_set_line_width(cr, 3);
    drawCurve(cr, plateDecay);
    if (studioInput) drawClipSign(cr, plateDecay);
    return settingDrawn;
}

void Gui::drawLegend(cairo_t* cr, bool settingDrawn) const {
    const double dash[2] = {DASH_ON, DASH_OFF};
    cairo_set_dash(cr, nullptr, 0, 0);
    rgb(cr, 77, 163, 255);
    cairo_move_to(cr, 852, 18);
    cairo_line_to(cr, 882, 18);
    cairo_stroke(cr);
    rgb(cr, 200, 204, 212);
    text(cr, "plate now", 890, 22);
    if (studioInput && !settingDrawn) return;  // Studio names only the lines it draws
    rgb(cr, 141, 145, 154);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 982, 18);
    cairo_line_to(cr, 1012, 18);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    rgb(cr, 200, 204, 212);
    text(cr, "DECAY setting", 1020, 22);
}

void Gui::present() {
    if (!surface) return;
    // The frame is drawn in this process's memory and copied to the window whole: nothing
    // of it (glyphs above all) is kept on the X server per connection, so any number of
    // editors in one host draw without the server-side caches growing for each.
    if (!frame || cairo_image_surface_get_width(frame) != winW || cairo_image_surface_get_height(frame) != winH) {
        if (frame) cairo_surface_destroy(frame);
        frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, winW), std::max(1, winH));
    }
    cairo_t* fc = cairo_create(frame);
    drawTo(fc);
    cairo_destroy(fc);
    cairo_surface_flush(frame);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (display) XFlush(display);
    ++framesPresented;
}

}  // namespace tarnelgui
