// Studio's plate view: the plate from above, drawn to scale, and its input. The driver
// and the pickups are markers to drag, the size handles sit on the right and bottom
// edges, the material is a row of buttons, thickness, tension and brightness are knobs.
#include "plate_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <tuple>

#include "c_number.h"
#include "gui.h"
#include "layout.h"
#include "loss.h"
#include "materials.h"
#include "response_rules.h"
#include "controls.h"
#include "paint.h"

namespace tarnelgui {

namespace {

const int MATERIAL_RGB[4][3] = {{150, 156, 162}, {196, 200, 204}, {196, 160, 84}, {222, 184, 70}};
const char* const KNOB_NAMES[3] = {"THICKNESS", "TENSION", "BRIGHTNESS"};
const char* const TONE_NAMES[TONE_KNOBS] = {"LOW CUT", "HIGH CUT", "WIDTH", "PRE-DELAY SYNC",
                                            "DUCK",    "THRESHOLD", "RELEASE"};

// How the driver and the pickups look, in the order of their controls: colour and letter.
struct MarkerLook {
    int r, g, b;
    const char* letter;
};
const MarkerLook MARKER_LOOKS[3] = {{226, 70, 52, "D"}, {72, 140, 232, "L"}, {72, 200, 120, "R"}};

using paint::AMBER;
using paint::button;
using paint::label;
using paint::rgb;


double clampTo(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

std::string Gui::plateFacts() const {
    const tarnel::ModeBudget budget = tarnel::modeBudget(plate);
    // Three figures: the count is the asymptotic one, good to a mode or two in thousands.
    const double shown = threeFigures(budget.estimated);
    char buf[200];
    // The lowest mode to three figures: a slack foil's lies below 1 Hz.
    const double lowest = tarnel::lowestMode(plate);
    char low[32];
    tarnel::printC(low, sizeof low, lowest >= 100 ? "%.0f" : lowest >= 10 ? "%.1f" : "%.3g", lowest);
    tarnel::printC(buf, sizeof buf, "ABOUT %.0f MODES \u00b7 LOWEST %s Hz", shown, low);
    return buf;
}

std::string Gui::plateBudgetLine() const {
    const tarnel::ModeBudget budget = tarnel::modeBudget(plate);
    if (!budget.thinned) return "";
    char buf[200];
    const double made = threeFigures(budget.kept);
    if (budget.capScale < 1)
        tarnel::printC(buf, sizeof buf, "%.0f MADE, OVERLAPPING %.1f-FOLD (CAPPED; ELSE %.0f)", made,
                       tarnel::OVERLAP_KEPT * budget.capScale, tarnel::OVERLAP_KEPT);
    else
        tarnel::printC(buf, sizeof buf, "%.0f MADE, OVERLAPPING %.0f-FOLD", made, tarnel::OVERLAP_KEPT);
    return buf;
}

std::string Gui::plateResponseLine() const {
    const double heard = tarnel::response::heardDecay(plate, getValue(P_DECAY));
    const tarnel::response::Length length = tarnel::response::length(plate, heard);
    double slowest = 0, band = 0;
    const double damper = tarnel::loss::damperFor(plate, heard);
    for (double f : tarnel::response::BANDS_HZ) {
        const double t = tarnel::loss::LN_1E6 / tarnel::loss::rateAt(plate, damper, f);
        if (t > slowest) slowest = t, band = f;
    }
    char where[16], buf[200];
    tarnel::printC(where, sizeof where, band >= 1000 ? "%.0f kHz" : "%.0f Hz", band >= 1000 ? band / 1000 : band);
    tarnel::printC(buf, sizeof buf, "SLOWEST BAND %s: %.1f s \u00b7 RESPONSE %.1f s%s", where, slowest, length.seconds,
                   length.cut ? ", TAIL CUT" : "");
    return buf;
}

std::vector<std::string> Gui::plateNotes() const {
    std::vector<std::string> notes;
    const double setting = getValue(P_DECAY), heard = tarnel::response::heardDecay(plate, setting);
    if (heard < setting - tarnel::loss::SAME_DECAY) {
        notes.push_back("THE PLATE, NOT THE DAMPER, SETS THIS DECAY:");
        notes.push_back("FOR A LONGER ONE, MAKE IT THICKER OR TAKE ANOTHER MATERIAL");
    }
    constexpr double NEAR = 0.03;  // of each side
    for (const auto& [name, x, y] : {std::tuple{"LEFT", plate.leftX, plate.leftY}, std::tuple{"RIGHT", plate.rightX, plate.rightY}})
        if (std::fabs(x - plate.exciterX) < NEAR && std::fabs(y - plate.exciterY) < NEAR)
            notes.push_back(std::string("THE ") + name + " PICKUP SITS ON THE DRIVER: IT HEARS THE STRIKE");
    // The pickups' likeness needs the plate's modes: worked out when the plate or decay
    // changes, not while a drag moves them every frame.
    if (!tarnel::samePlate(plate, correlated.plate) || heard != correlated.decay) {
        if (dragKnob < 0) {
            const auto modes = tarnel::sharedModes(plate);
            correlated = {plate, heard, tarnel::response::pickupCorrelation(plate, *modes, tarnel::loss::damperFor(plate, heard))};
        }
    }
    if (tarnel::samePlate(plate, correlated.plate) && correlated.correlation > 0.9) {
        char buf[200];
        tarnel::printC(buf, sizeof buf, "THE PICKUPS HEAR NEARLY THE SAME (CORRELATION %.2f): MOVE ONE", correlated.correlation);
        notes.push_back(buf);
    }
    return notes;
}

void Gui::drawTabs(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    const char* names[3] = {"REVERB", "PLATE", "TONE"};
    for (const Control& c : CONTROLS)
        if (c.kind == ControlKind::Tab)
            button(cr, c.x0, c.y0, c.x1, c.y1, view == c.value ? AMBER : nullptr, hover == c.id, names[c.value], 22);
    cairo_restore(cr);
}

void Gui::beginView(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    rgb(cr, 25, 27, 31);
    cairo_rectangle(cr, 0, 0, PANEL_W, HEIGHT_PER_2000);
    cairo_fill(cr);
}

void Gui::drawPlateView(cairo_t* cr, double s) {
    beginView(cr, s);
    const double k = unitsPerMetre(), w = plate.lx * k, h = plate.ly * k;
    drawPlate(cr, w, h);
    for (const Control& c : CONTROLS)  // the handles first: a marker lies over them
        if (c.kind == ControlKind::Edge) drawEdge(cr, c);
    for (const Control& c : CONTROLS)
        if (c.kind == ControlKind::Marker) drawMarker(cr, c);
    drawDragFigures(cr);
    rgb(cr, 225, 225, 220);
    label(cr, "MATERIAL", MAT_X0, MAT_Y0 - 14, 22, 0, true);
    for (const Control& c : CONTROLS) {
        if (c.kind == ControlKind::Material) drawMaterial(cr, c);
        if (c.kind == ControlKind::PlateKnob && c.view == PLATE_VIEW) drawPlateKnob(cr, c);
    }
    drawPlateFigures(cr);
    cairo_restore(cr);
}

// The plate to scale, in its material's colour, with a faint grid of 10 cm, and its size.
void Gui::drawPlate(cairo_t* cr, double w, double h) const {
    const int m = int(clampTo(std::round(getValue(P_MATERIAL)), 0, 3));
    const double k = unitsPerMetre();
    rgb(cr, MATERIAL_RGB[m][0], MATERIAL_RGB[m][1], MATERIAL_RGB[m][2]);
    cairo_rectangle(cr, PLATE_X0, PLATE_Y0, w, h);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_set_line_width(cr, 1);
    for (double x = 0.1; x < plate.lx; x += 0.1) {
        cairo_move_to(cr, PLATE_X0 + x * k, PLATE_Y0);
        cairo_line_to(cr, PLATE_X0 + x * k, PLATE_Y0 + h);
    }
    for (double y = 0.1; y < plate.ly; y += 0.1) {
        cairo_move_to(cr, PLATE_X0, PLATE_Y0 + y * k);
        cairo_line_to(cr, PLATE_X0 + w, PLATE_Y0 + y * k);
    }
    cairo_stroke(cr);
    rgb(cr, 225, 225, 220);
    char buf[200];
    tarnel::printC(buf, sizeof buf, "%.2f m \u00d7 %.2f m \u00d7 %.3f mm", plate.lx, plate.ly, plate.thickness * 1000);
    label(cr, buf, PLATE_X0, PLATE_Y0 - 22, 24, 0, true);
}

// A size handle on the plate's right or bottom edge.
void Gui::drawEdge(cairo_t* cr, const Control& c) const {
    double x = 0, y = 0;
    edgeHandle(c, x, y);
    rgb(cr, 208, 154, 16);
    cairo_rectangle(cr, x - c.r, y - c.r, 2 * c.r, 2 * c.r);
    cairo_fill(cr);
    if (hover == c.id || dragKnob == c.id) {
        rgb(cr, 255, 255, 255);
        cairo_set_line_width(cr, 3);
        cairo_rectangle(cr, x - c.r - 3, y - c.r - 3, 2 * c.r + 6, 2 * c.r + 6);
        cairo_stroke(cr);
    }
}

// The driver or a pickup where its values put it.
void Gui::drawMarker(cairo_t* cr, const Control& c) const {
    const MarkerLook& look = MARKER_LOOKS[c.id - MARK_DRIVER];
    double x = 0, y = 0;
    markerPlace(c, x, y);
    rgb(cr, look.r, look.g, look.b);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, c.r, 0, 2 * M_PI);
    cairo_fill(cr);
    rgb(cr, 255, 255, 255);
    label(cr, look.letter, x, y + 8, 22, 0.5, true);
    if (hover == c.id || dragKnob == c.id) {
        cairo_set_line_width(cr, 3);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, c.hitR, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
}

// A material's button, lit in the material's colour when it is the plate's.
void Gui::drawMaterial(cairo_t* cr, const Control& c) const {
    const int m = int(clampTo(std::round(getValue(P_MATERIAL)), 0, 3));
    std::string name = PD[c.param].valueNames[c.value];  // the material's value name, in capitals
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    button(cr, c.x0, c.y0, c.x1, c.y1, c.value == m ? MATERIAL_RGB[c.value] : nullptr, hover == c.id, name.c_str(), 18);
}

// A knob of the plate view: a ring, the arc of the value, a pointer, its name and value.
void Gui::drawPlateKnob(cairo_t* cr, const Control& c) const {
    const double cx = c.cx, cy = c.cy, r = c.r;
    const int param = c.param;
    const double n = clampTo(normFromValue(param, getValue(param)), 0, 1);
    const double a0 = 135 * M_PI / 180, a1 = a0 + n * 270 * M_PI / 180;
    rgb(cr, 14, 14, 14);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    rgb(cr, 70, 72, 76);
    cairo_set_line_width(cr, 6);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 10, a0, a0 + 270 * M_PI / 180);
    cairo_stroke(cr);
    rgb(cr, 208, 154, 16);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 10, a0, a1);
    cairo_stroke(cr);
    rgb(cr, 240, 240, 234);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + 0.2 * r * std::cos(a1), cy + 0.2 * r * std::sin(a1));
    cairo_line_to(cr, cx + 0.9 * r * std::cos(a1), cy + 0.9 * r * std::sin(a1));
    cairo_stroke(cr);
    auto angle = [param](double v) { return (135 + clampTo(normFromValue(param, v), 0, 1) * 270) * M_PI / 180; };
    drawMarks(cr, param, cx, cy, r + 10, a1, angle);
    if (hover == c.id || dragKnob == c.id) {
        rgb(cr, 255, 255, 255);
        cairo_set_line_width(cr, 2);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r + 18, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    rgb(cr, 225, 225, 220);
    label(cr, c.view == TONE_VIEW ? TONE_NAMES[c.id - TONE_KNOB0] : KNOB_NAMES[c.id - PLATE_KNOB0], cx, cy + r + 44, 20,
          0.5, true);
    std::string shown = knobValueText(param);
    if (param == P_TENSION && plate.tension < getValue(param)) shown += " (held)";
    label(cr, shown.c_str(), cx, cy + r + 74, 20, 0.5);
}

// What the plate gives: its modes, and its decay now at three frequencies; and the hint.
void Gui::drawPlateFigures(cairo_t* cr) const {
    rgb(cr, 225, 225, 220);
    char buf[200];
    label(cr, plateFacts().c_str(), 1290, 560, 21, 0);
    label(cr, plateBudgetLine().c_str(), 1290, 595, 21, 0);
    const tarnel::loss::PlateDecays d = tarnel::loss::plateDecays(plate, getValue(P_DECAY));
    tarnel::printC(buf, sizeof buf, "DECAY %.2f s AT 125 Hz \u00b7 %.2f s AT 500 Hz \u00b7 %.2f s AT 4 kHz", d.t125,
                   d.t500, d.t4k);
    label(cr, buf, 1290, 630, 21, 0);
    label(cr, plateResponseLine().c_str(), 1290, 665, 21, 0);
    rgb(cr, 208, 154, 16);
    double y = 705;
    for (const std::string& note : plateNotes()) {
        label(cr, note.c_str(), 1290, y, 19, 0);
        y += 30;
    }
    if (damperMoving) {
        rgb(cr, 255, 138, 58);
        cairo_new_path(cr);
        cairo_arc(cr, 1300, 812, 8, 0, 2 * M_PI);
        cairo_fill(cr);
        label(cr, "MAKING THE NEW PLATE'S RESPONSE", 1320, 820, 21, 0, true);
    }
    rgb(cr, 150, 150, 150);
    label(cr, "DRAG D (DRIVER), L AND R (PICKUPS) AND THE EDGES \u00b7 WHEEL OR DRAG THE KNOBS", 70, 840, 18, 0);
}

// What a drag on the plate sets, beside what is dragged: a marker's place as fractions of
// the plate's length and width, an edge's length in metres.
void Gui::drawDragFigures(cairo_t* cr) const {
    const Control* c = controlById(dragKnob);
    if (!c || (c->kind != ControlKind::Marker && c->kind != ControlKind::Edge)) return;
    char buf[64];
    double x = 0, y = 0;
    if (c->kind == ControlKind::Marker) {
        tarnel::printC(buf, sizeof buf, "x %.2f \u00b7 y %.2f", getValue(c->param), getValue(c->paramY));
        markerPlace(*c, x, y);
        x += 30;
        y -= 26;
    } else {
        tarnel::printC(buf, sizeof buf, "%.2f m", getValue(c->param));
        edgeHandle(*c, x, y);
        x += 24;
        y += c->param == P_LENGTH ? -18 : 8;
    }
    paint::font(cr, 20, true);
    cairo_text_extents_t e;
    cairo_text_extents(cr, buf, &e);
    rgb(cr, 14, 14, 14);
    cairo_rectangle(cr, x - 8, y - 24, e.x_advance + 16, 32);
    cairo_fill(cr);
    rgb(cr, 208, 154, 16);
    label(cr, buf, x, y, 20, 0, true);
}

double Gui::unitsPerMetre() const {
    return dragKnob == HANDLE_LENGTH || dragKnob == HANDLE_WIDTH ? edgeDragScale() : plateScale(plate.lx, plate.ly);
}

int Gui::plateHit(double px, double py) const {
    for (const Control& c : CONTROLS)
        if ((c.view == EVERY_VIEW || (c.view == PLATE_VIEW && view == 1) || (c.view == TONE_VIEW && view == 2)) &&
            takes(c, px, py))
            return c.id;
    return -1;
}

void Gui::markerPlace(const Control& c, double& x, double& y) const {
    const double k = unitsPerMetre();
    x = PLATE_X0 + getValue(c.param) * plate.lx * k;
    y = PLATE_Y0 + getValue(c.paramY) * plate.ly * k;
}

void Gui::edgeHandle(const Control& c, double& x, double& y) const {
    const double k = unitsPerMetre(), w = plate.lx * k, h = plate.ly * k;
    x = c.param == P_LENGTH ? PLATE_X0 + w : PLATE_X0 + w / 2;
    y = c.param == P_LENGTH ? PLATE_Y0 + h / 2 : PLATE_Y0 + h;
}

bool Gui::platePress(const XButtonEvent& ev, double px, double py, int hit) {
    const Control* c = controlById(hit);
    if (!c) return false;
    if (c->kind == ControlKind::Bar) return barPress(*c, ev);
    if (c->kind == ControlKind::Tab) {
        if (ev.button != Button1) return false;
        view = c->value;
        hover = -1;
        readout = false;
        return true;
    }
    if (c->kind == ControlKind::PlateKnob) {
        const bool fine = studioInput && (ev.state & ShiftMask);
        if (ev.button == Button4 || ev.button == Button5) {
            stepControl(c->param, (ev.button == Button4 ? 1 : -1) * (fine ? 0.1 : 1));
            return true;
        }
        return ev.button == Button1 && knobPress(*c, ev);
    }
    if (ev.button != Button1) return false;
    if (c->kind == ControlKind::Material) {
        setValue(c->param, c->value);
        return true;
    }
    // A marker or an edge: dragged, in a gesture on its (first) parameter.
    dragKnob = hit;
    dragParam = c->param;
    // An edge moves with the pointer from where it was taken, by the whole range's scale.
    dragY = c->kind == ControlKind::Edge && c->param == P_LENGTH ? px : py;
    dragNorm = getValue(dragParam);
    if (gesture) gesture(dragParam, true);
    return true;
}

bool Gui::plateMotion(const XMotionEvent& ev, double px, double py) {
    const double s = width / PANEL_W;
    if (const Control* c = controlById(dragKnob); c && c->kind == ControlKind::PlateKnob) {
        setValue(dragParam, valueFromNorm(dragParam, dragTo(ev, s)));
        return true;
    }
    if (dragKnob >= MARK_DRIVER && dragKnob <= MARK_RIGHT) {
        const Control& k = *controlById(dragKnob);
        const double scale = unitsPerMetre();
        setValue(k.param, round2(clampTo((px - PLATE_X0) / (plate.lx * scale), 0.02, 0.98)));
        setValue(k.paramY, round2(clampTo((py - PLATE_Y0) / (plate.ly * scale), 0.02, 0.98)));
        return true;
    }
    if (dragKnob == HANDLE_LENGTH || dragKnob == HANDLE_WIDTH) {
        const double moved = (dragKnob == HANDLE_LENGTH ? px : py) - dragY;
        setValue(dragParam, round2(clampToRow(dragParam, dragNorm + moved / edgeDragScale())));
        return true;
    }
    const int now = plateHit(px, py);
    const bool changed = now != hover;
    hover = now;
    return changed;
}

}  // namespace tarnelgui
