// Studio's plate view: the plate from above, drawn to scale, and its input. The driver
// and the pickups are markers to drag, the size handles sit on the right and bottom
// edges, the material is a row of buttons, thickness, tension and brightness are knobs.
#include "plate_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "c_number.h"
#include "gui.h"
#include "layout.h"
#include "loss.h"
#include "materials.h"
#include "paint.h"

namespace tarnelgui {

namespace {

constexpr double DOUBLE_CLICK = 0.35;  // seconds of X server time
const int MATERIAL_RGB[4][3] = {{150, 156, 162}, {196, 200, 204}, {196, 160, 84}, {222, 184, 70}};
const char* const KNOB_NAMES[3] = {"THICKNESS", "TENSION", "BRIGHTNESS"};

// Which parameters each marker sets (x, y), and its colour and letter.
struct Marker {
    int xParam, yParam;
    int r, g, b;
    const char* letter;
};
const Marker MARKERS[3] = {{10, 11, 226, 70, 52, "D"}, {12, 13, 72, 140, 232, "L"}, {14, 15, 72, 200, 120, "R"}};

using paint::rgb;

void label(cairo_t* cr, const char* s, double x, double y, double size, double align, bool bold = false) {
    paint::font(cr, size, bold);
    paint::text(cr, s, x, y, align);
}

// A button: filled in `fill` (lit) or dark, an amber frame (heavier under the pointer),
// its name centred, dark on a lit button.
void button(cairo_t* cr, double x0, double y0, double x1, double y1, const int* fill, bool hovered, const char* name,
            double size) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    if (fill)
        rgb(cr, fill[0], fill[1], fill[2]);
    else
        rgb(cr, 40, 42, 46);
    cairo_fill_preserve(cr);
    rgb(cr, 208, 154, 16);
    cairo_set_line_width(cr, hovered ? 3 : 1.5);
    cairo_stroke(cr);
    if (fill)
        rgb(cr, 20, 20, 20);
    else
        rgb(cr, 225, 225, 220);
    label(cr, name, (x0 + x1) / 2, y1 - (y1 - y0 - size * 0.72) / 2, size, 0.5, true);
}

const int AMBER[3] = {208, 154, 16};

double clampTo(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

std::string Gui::plateFacts() const {
    const tarnel::ModeThinning thin = tarnel::modeThinning(plate);
    // Three figures: the count is the asymptotic one, good to a mode or two in thousands.
    const double shown = threeFigures(thin.estimated);
    char buf[200];
    // The lowest mode to three figures: a slack foil's lies below 1 Hz.
    const double lowest = tarnel::lowestMode(plate);
    char low[32];
    tarnel::printC(low, sizeof low, lowest >= 100 ? "%.0f" : lowest >= 10 ? "%.1f" : "%.3g", lowest);
    if (thin.share < 1)
        tarnel::printC(buf, sizeof buf, "ABOUT %.0f MODES, %.0f OF THEM MADE \u00b7 LOWEST %s Hz", shown,
                       tarnel::MODE_BUDGET, low);
    else
        tarnel::printC(buf, sizeof buf, "ABOUT %.0f MODES \u00b7 LOWEST %s Hz", shown, low);
    return buf;
}

void Gui::drawTabs(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    const char* names[2] = {"REVERB", "PLATE"};
    for (int t = 0; t < 2; ++t)
        button(cr, TAB_X[t][0], TAB_Y0, TAB_X[t][1], TAB_Y1, view == t ? AMBER : nullptr, hover == TAB_REVERB + t,
               names[t], 22);
    cairo_restore(cr);
}

void Gui::drawPlateView(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_scale(cr, s, s);
    rgb(cr, 25, 27, 31);
    cairo_rectangle(cr, 0, 0, PANEL_W, HEIGHT_PER_2000);
    cairo_fill(cr);

    // The plate to scale, in its material's colour, with a faint grid of 10 cm.
    const int m = int(clampTo(std::round(getValue(5)), 0, 3));
    const double k = unitsPerMetre(), w = plate.lx * k, h = plate.ly * k;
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

    // The size handles on the right and bottom edges.
    const double handles[2][2] = {{PLATE_X0 + w, PLATE_Y0 + h / 2}, {PLATE_X0 + w / 2, PLATE_Y0 + h}};
    for (int i = 0; i < 2; ++i) {
        rgb(cr, 208, 154, 16);
        cairo_rectangle(cr, handles[i][0] - 12, handles[i][1] - 12, 24, 24);
        cairo_fill(cr);
        if (hover == HANDLE_LENGTH + i || dragKnob == HANDLE_LENGTH + i) {
            rgb(cr, 255, 255, 255);
            cairo_set_line_width(cr, 3);
            cairo_rectangle(cr, handles[i][0] - 15, handles[i][1] - 15, 30, 30);
            cairo_stroke(cr);
        }
    }

    // The driver and the pickups.
    for (int i = 0; i < 3; ++i) {
        const Marker& k = MARKERS[i];
        const double x = PLATE_X0 + getValue(k.xParam) * w, y = PLATE_Y0 + getValue(k.yParam) * h;
        rgb(cr, k.r, k.g, k.b);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        rgb(cr, 255, 255, 255);
        label(cr, k.letter, x, y + 8, 22, 0.5, true);
        if (hover == MARK_DRIVER + i || dragKnob == MARK_DRIVER + i) {
            cairo_set_line_width(cr, 3);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 22, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }

    drawDragFigures(cr, w, h);

    // The material buttons.
    rgb(cr, 225, 225, 220);
    label(cr, "MATERIAL", MAT_X0, MAT_Y0 - 14, 22, 0, true);
    for (int i = 0; i < 4; ++i) {
        const double x0 = MAT_X0 + i * (MAT_W + MAT_GAP);
        std::string name = PD[P_MATERIAL].valueNames[i];  // the material's value name, in capitals
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        button(cr, x0, MAT_Y0, x0 + MAT_W, MAT_Y1, i == m ? MATERIAL_RGB[i] : nullptr, hover == MATERIAL0 + i,
               name.c_str(), 18);
    }

    // The knobs: a ring, the arc of the value and a pointer.
    for (int i = 0; i < 3; ++i) {
        const double cx = PKNOB[i][0], cy = PKNOB[i][1], r = PKNOB[i][2];
        const int param = PKNOB_PARAM[i];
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
        if (hover == PLATE_KNOB0 + i || dragKnob == PLATE_KNOB0 + i) {
            rgb(cr, 255, 255, 255);
            cairo_set_line_width(cr, 2);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r + 18, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
        rgb(cr, 225, 225, 220);
        label(cr, KNOB_NAMES[i], cx, cy + r + 44, 20, 0.5, true);
        std::string shown = knobValueText(param);
        if (param == P_TENSION && plate.tension < getValue(param)) shown += " (held)";
        label(cr, shown.c_str(), cx, cy + r + 74, 20, 0.5);
    }

    // What the plate gives: its modes, and its decay now at three frequencies.
    rgb(cr, 225, 225, 220);
    label(cr, plateFacts().c_str(), 1290, 560, 21, 0);
    const tarnel::loss::PlateDecays d = tarnel::loss::plateDecays(plate, getValue(P_DECAY));
    tarnel::printC(buf, sizeof buf, "DECAY %.2f s AT 125 Hz \u00b7 %.2f s AT 500 Hz \u00b7 %.2f s AT 4 kHz", d.t125,
                   d.t500, d.t4k);
    label(cr, buf, 1290, 600, 21, 0);
    if (d.t500 < getValue(P_DECAY) - tarnel::loss::SAME_DECAY) {
        rgb(cr, 208, 154, 16);
        label(cr, "THE PLATE'S OWN LOSSES ALLOW NO LONGER DECAY", 1290, 640, 19, 0);
    }
    if (damperMoving) {
        rgb(cr, 255, 138, 58);
        cairo_new_path(cr);
        cairo_arc(cr, 1300, 700, 8, 0, 2 * M_PI);
        cairo_fill(cr);
        label(cr, "MAKING THE NEW PLATE'S RESPONSE", 1320, 708, 21, 0, true);
    }
    rgb(cr, 150, 150, 150);
    label(cr, "DRAG D (DRIVER), L AND R (PICKUPS) AND THE EDGES \u00b7 WHEEL OR DRAG THE KNOBS", 70, 840, 18, 0);
    cairo_restore(cr);
}

// What a drag on the plate sets, beside what is dragged: a marker's place as fractions of
// the plate's length and width, an edge's length in metres.
void Gui::drawDragFigures(cairo_t* cr, double w, double h) const {
    char buf[64];
    double x = 0, y = 0;
    if (dragKnob >= MARK_DRIVER && dragKnob <= MARK_RIGHT) {
        const Marker& k = MARKERS[dragKnob - MARK_DRIVER];
        tarnel::printC(buf, sizeof buf, "x %.2f \u00b7 y %.2f", getValue(k.xParam), getValue(k.yParam));
        x = PLATE_X0 + getValue(k.xParam) * w + 30;
        y = PLATE_Y0 + getValue(k.yParam) * h - 26;
    } else if (dragKnob == HANDLE_LENGTH || dragKnob == HANDLE_WIDTH) {
        tarnel::printC(buf, sizeof buf, "%.2f m", getValue(dragParam));
        x = dragKnob == HANDLE_LENGTH ? PLATE_X0 + w + 24 : PLATE_X0 + w / 2 + 24;
        y = dragKnob == HANDLE_LENGTH ? PLATE_Y0 + h / 2 - 18 : PLATE_Y0 + h + 8;
    } else {
        return;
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
    for (int t = 0; t < 2; ++t)
        if (px >= TAB_X[t][0] && px <= TAB_X[t][1] && py >= TAB_Y0 && py <= TAB_Y1) return TAB_REVERB + t;
    if (view != 1) return -1;
    const double k = unitsPerMetre(), w = plate.lx * k, h = plate.ly * k;
    for (int i = 0; i < 3; ++i) {
        const double dx = px - (PLATE_X0 + getValue(MARKERS[i].xParam) * w);
        const double dy = py - (PLATE_Y0 + getValue(MARKERS[i].yParam) * h);
        if (dx * dx + dy * dy <= 22 * 22) return MARK_DRIVER + i;
    }
    if (std::fabs(px - (PLATE_X0 + w)) <= 16 && std::fabs(py - (PLATE_Y0 + h / 2)) <= 16) return HANDLE_LENGTH;
    if (std::fabs(px - (PLATE_X0 + w / 2)) <= 16 && std::fabs(py - (PLATE_Y0 + h)) <= 16) return HANDLE_WIDTH;
    for (int i = 0; i < 3; ++i) {
        const double dx = px - PKNOB[i][0], dy = py - PKNOB[i][1], r = PKNOB[i][2] + 14;
        if (dx * dx + dy * dy <= r * r) return PLATE_KNOB0 + i;
    }
    for (int i = 0; i < 4; ++i) {
        const double x0 = MAT_X0 + i * (MAT_W + MAT_GAP);
        if (px >= x0 && px <= x0 + MAT_W && py >= MAT_Y0 && py <= MAT_Y1) return MATERIAL0 + i;
    }
    return -1;
}

bool Gui::platePress(const XButtonEvent& ev, double px, double py, int hit) {
    if (hit == TAB_REVERB || hit == TAB_PLATE) {
        if (ev.button != Button1) return false;
        view = hit - TAB_REVERB;
        hover = -1;
        readout = false;
        return true;
    }
    if (hit >= PLATE_KNOB0 && hit < PLATE_KNOB0 + 3) {
        const int param = PKNOB_PARAM[hit - PLATE_KNOB0];
        const bool fine = studioInput && (ev.state & ShiftMask);
        if (ev.button == Button4 || ev.button == Button5) {
            stepControl(param, (ev.button == Button4 ? 1 : -1) * (fine ? 0.1 : 1));
            return true;
        }
        if (ev.button != Button1) return false;
        const double t = ev.time / 1000.0;
        if (lastClickKnob == hit && t - lastClickTime < DOUBLE_CLICK) {
            if (fine)
                openTextField(param);
            else
                setValue(param, PD[param].def);
        } else {
            dragKnob = hit;
            dragParam = param;
            dragY = ev.y;
            dragNorm = clampTo(normFromValue(param, getValue(param)), 0, 1);
            if (gesture) gesture(param, true);
        }
        lastClickTime = t;
        lastClickKnob = hit;
        return true;
    }
    if (ev.button != Button1) return false;
    if (hit >= MATERIAL0 && hit < MATERIAL0 + 4) {
        setValue(5, hit - MATERIAL0);
        return true;
    }
    if (hit >= MARK_DRIVER && hit <= HANDLE_WIDTH) {
        dragKnob = hit;
        dragParam = hit <= MARK_RIGHT ? MARKERS[hit - MARK_DRIVER].xParam : hit == HANDLE_LENGTH ? P_LENGTH : P_WIDTH;
        // An edge moves with the pointer from where it was taken, by the whole range's scale.
        dragY = hit == HANDLE_LENGTH ? px : py;
        dragNorm = getValue(dragParam);
        if (gesture) gesture(dragParam, true);
        return true;
    }
    return false;
}

bool Gui::plateMotion(const XMotionEvent& ev, double px, double py) {
    const double s = width / PANEL_W;
    if (dragKnob >= PLATE_KNOB0 && dragKnob < PLATE_KNOB0 + 3) {
        setValue(dragParam, valueFromNorm(dragParam, dragTo(ev, s)));
        return true;
    }
    if (dragKnob >= MARK_DRIVER && dragKnob <= MARK_RIGHT) {
        const Marker& k = MARKERS[dragKnob - MARK_DRIVER];
        const double scale = unitsPerMetre();
        setValue(k.xParam, round2(clampTo((px - PLATE_X0) / (plate.lx * scale), 0.02, 0.98)));
        setValue(k.yParam, round2(clampTo((py - PLATE_Y0) / (plate.ly * scale), 0.02, 0.98)));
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
