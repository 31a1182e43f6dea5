// The editor's finer input, for Studio and the LV2 editions: steps ten times finer with
// Shift, the keys on the control under the pointer, a typed value, and the control's own
// menu; and what it draws of them: the modulated value's arc, the host's ring, the menu
// and the text field.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

#include "gui.h"
#include "gui_host.h"
#include "layout.h"
#include "controls.h"
#include "paint.h"
#include "plate_page.h"
#include "preset_bar.h"

namespace tarnelgui {

using namespace paint;

namespace {

constexpr double WHEEL_STEP = 0.02;  // of a knob's travel
constexpr double FINE = 0.1;         // Shift's share of a step
constexpr double PAGE_STEPS = 5;     // Page Up/Down
constexpr double MENU_W = 300, MENU_ROW = 40;  // panel units
constexpr size_t TEXT_MAX = 40;
constexpr size_t NAME_MAX = 60;  // a preset's name

double clamp01(double n) { return n < 0 ? 0 : n > 1 ? 1 : n; }

// A dark box with the amber frame of the finer input's overlays.
void framedBox(cairo_t* cr, double x, double y, double w, double h, int shade) {
    rgb(cr, shade, shade, shade + 2);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill_preserve(cr);
    rgb(cr, 208, 154, 16);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

double normOf(int param, double v) { return clamp01(PD[param].taper->norm(v)); }
double valueAt(int param, double n) { return PD[param].taper->value(n); }

}  // namespace

int Gui::paramOfControl(int control) {
    // The controls that keys, the wheel and the menu reach: knobs, the switch, materials.
    const Control* c = controlById(control);
    if (!c || c->kind == ControlKind::Tab || c->kind == ControlKind::Marker || c->kind == ControlKind::Edge) return -1;
    return c->param;
}

void Gui::stepControl(int param, double steps) {
    if (PD[param].valueNames) {  // a few positions: a step is one of them, whatever its size
        const long now = std::lround(getValue(param));
        const long next = std::clamp<long>(now + (steps > 0 ? 1 : -1), 0, PD[param].valueCount - 1);
        setValue(param, double(next));
        return;
    }
    if (!PD[param].taper) return;  // not a knob
    const double current = getValue(param);
    double n = clamp01(normOf(param, current) + WHEEL_STEP * steps);
    double v = valueAt(param, n);
    // A step smaller than the control's rounding goes on to the next value that shows.
    while (studioInput && v == current && n > 0 && n < 1) {
        n = clamp01(n + WHEEL_STEP * steps);
        v = valueAt(param, n);
    }
    setValue(param, v);
}

namespace {

// Sets what an undo or a redo brings back, a gesture each, unnoted.
bool replay(Gui& g, const EditHistory::Values& set) {
    g.replaying = true;
    for (auto [param, v] : set) {
        if (g.gesture) g.gesture(param, true);
        g.setValue(param, v);
        if (g.gesture) g.gesture(param, false);
    }
    g.replaying = false;
    return !set.empty();
}

}  // namespace

// Takes back (or brings back) the history's last step, and the preset bar with it.
bool Gui::moveInHistory(bool back) {
    EditHistory::Values set;
    const EditHistory::Bar* bar = nullptr;
    if (!session || !(back ? session->history.undo(set, &bar) : session->history.redo(set, &bar))) return false;
    if (bar) session->bar = *bar;
    session->message.clear();
    replay(*this, set);
    return true;
}

bool Gui::undo() { return moveInHistory(true); }

bool Gui::redo() { return moveInHistory(false); }

bool Gui::key(const XKeyEvent& ev) {
    char chars[16] = {};
    KeySym sym = NoSymbol;
    const int len = XLookupString(const_cast<XKeyEvent*>(&ev), chars, sizeof chars - 1, &sym, nullptr);
    if (editParam >= 0) {
        if (sym == XK_Return || sym == XK_KP_Enter) {
            closeTextField(true);
        } else if (sym == XK_Escape) {
            closeTextField(false);
        } else if (sym == XK_BackSpace) {
            if (!editText.empty()) editText.pop_back();
        } else if (len == 1 && chars[0] >= 32 && chars[0] < 127 &&
                   editText.size() < (editParam >= PRESET_MENU ? NAME_MAX : TEXT_MAX)) {
            editText += chars[0];
        }
        return true;
    }
    // Ctrl+Z undoes the editor's last edit, Ctrl+Shift+Z redoes it (Studio).
    if (studioInput && (ev.state & ControlMask) && (sym == XK_z || sym == XK_Z)) {
        if (ev.state & ShiftMask)
            redo();
        else
            undo();
        return true;
    }
    const int param = paramOfControl(hover);
    const double fine = ev.state & ShiftMask ? FINE : 1;
    double steps = 0;
    if (sym == XK_Up || sym == XK_Right) steps = 1;
    if (sym == XK_Down || sym == XK_Left) steps = -1;
    if (sym == XK_Page_Up) steps = PAGE_STEPS;
    if (sym == XK_Page_Down) steps = -PAGE_STEPS;
    if (param < 0 || steps == 0) {
        // Not ours: the host's window gets it, as if the editor had not been there.
        if (parent) {
            XEvent forward{};
            forward.xkey = ev;
            forward.xkey.window = parent;
            XSendEvent(display, parent, True, KeyPressMask, &forward);
        }
        return false;
    }
    stepControl(param, steps * fine);
    readout = true;
    return true;
}

// Key presses reach the window only while the pointer is on a control (or the text field
// is open): elsewhere the host's shortcuts work as without the editor.
void Gui::selectKeys(bool on) {
    if (!studioInput || !window || on == keysSelected) return;
    XSelectInput(display, window, WINDOW_EVENTS | (on ? KeyPressMask : 0));
    keysSelected = on;
}

void Gui::openTextField(int param) {
    if (!parseText && param < PRESET_MENU) return;
    editParam = param;
    editText.clear();
    if (window) {
        selectKeys(true);
        int revert = 0;
        XGetInputFocus(display, &focusBefore, &revert);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
}

void Gui::closeTextField(bool commit) {
    const int param = editParam;
    editParam = -1;
    double v = 0;
    if (commit && param >= PRESET_MENU) {
        commitName(param, editText);
    } else if (commit && parseText && parseText(param, editText, v)) {
        if (gesture) gesture(param, true);
        setValue(param, v);
        if (gesture) gesture(param, false);
    }
    editText.clear();
    if (window) {
        // The keyboard goes back where it was.
        const Window back = focusBefore && focusBefore != PointerRoot ? focusBefore : (parent ? parent : PointerRoot);
        XSetInputFocus(display, back, RevertToParent, CurrentTime);
        selectKeys(hover >= 0);
    }
    focusBefore = 0;
}

bool Gui::openMenu(int param, const XButtonEvent& ev, double px, double py) {
    if (hostMenu && hostMenu(param, ev.x, ev.y)) return false;  // the host shows its own, with ours in it
    if (!studioInput || !menuEntries) return false;
    menu = menuEntries(param);
    if (menu.empty()) return false;
    menuParam = param;
    placeMenu(px, py, MENU_W, MENU_ROW);
    return true;
}

void Gui::openPresetMenu() {
    menu = presetEntries();
    if (menu.empty()) return;
    menuParam = PRESET_MENU;
    double x = 0, y = 0;
    barOrigin(x, y);
    placeMenu(x + BAR_X[BAR_NAME][0], y + BAR_H, PRESET_MENU_W, PRESET_MENU_ROW);
}

// As many rows to a column as the frame holds, as many columns as the entries need (and
// the frame's width holds: the last entries are left out of a menu wider than that), the
// whole menu inside the frame, as near (px, py) as that allows.
void Gui::placeMenu(double px, double py, double w, double rowH) {
    const double frameH = PANEL_W * HEIGHT_PER_2000 / 2000;
    menuW = w;
    menuRowH = rowH;
    // Below the point where the frame leaves room for a few rows there, else the frame's height.
    const int below = int((frameH - 4 - py) / rowH);
    const int fit = below >= 8 || size_t(below) >= menu.size() ? std::max(1, below) : std::max(1, int((frameH - 8) / rowH));
    const int maxColumns = std::max(1, int(PANEL_W / w));
    if (menu.size() > size_t(fit * maxColumns)) menu.resize(size_t(fit * maxColumns));
    menuRows = std::min(int(menu.size()), fit);
    const int columns = (int(menu.size()) + menuRows - 1) / menuRows;
    menuX = std::clamp(px, 0.0, std::max(0.0, PANEL_W - w * columns));
    menuY = std::clamp(py, 0.0, std::max(0.0, frameH - rowH * menuRows));
    menuHover = -1;
}

int Gui::menuRow(double px, double py) const {
    if (px < menuX || py < menuY || menuRowH <= 0) return -1;
    const int column = int((px - menuX) / menuW), row = int((py - menuY) / menuRowH);
    if (row >= menuRows) return -1;
    const int at = column * menuRows + row;
    return at < int(menu.size()) ? at : -1;
}

bool Gui::menuPress(const XButtonEvent& ev, double px, double py) {
    const int row = menuRow(px, py);
    const int param = menuParam;
    menuParam = -1;
    if (ev.button != Button1 || row < 0 || !menu[size_t(row)].enabled) return true;  // any press closes the menu
    if (param == PRESET_MENU)
        presetAction(menu[size_t(row)].action);
    else if (menuAction)
        menuAction(param, menu[size_t(row)].action);
    return true;
}

bool Gui::menuMotion(double px, double py) {
    const int now = menuRow(px, py);
    const bool changed = now != menuHover;
    menuHover = now;
    return changed;
}

void Gui::drawMarks(cairo_t* cr, int param, double cx, double cy, double r, double at,
                    const std::function<double(double)>& angleOf) const {
    if (getModulated) {
        const double m = getModulated(param);
        const double am = angleOf(m);
        if (std::fabs(am - at) > 1e-3) {
            cairo_set_source_rgb(cr, 0.25, 0.8, 0.85);
            cairo_set_line_width(cr, 0.12 * r);
            cairo_new_path(cr);
            if (am > at)
                cairo_arc(cr, cx, cy, 1.22 * r, at, am);
            else
                cairo_arc(cr, cx, cy, 1.22 * r, am, at);
            cairo_stroke(cr);
        }
    }
    if (indication) {
        const uint32_t c = indication(param);
        if (c) {
            cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                                  std::max(0.5, (c >> 24) / 255.0));
            cairo_set_line_width(cr, 0.06 * r);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 1.36 * r, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
}

void Gui::drawMenu(cairo_t* cr) const {
    const int columns = (int(menu.size()) + menuRows - 1) / menuRows;
    framedBox(cr, menuX, menuY, menuW * columns, menuRowH * menuRows, 24);
    const double size = menuRowH * 0.5;
    for (size_t i = 0; i < menu.size(); ++i) {
        const double x = menuX + menuW * double(int(i) / menuRows), y = menuY + menuRowH * double(int(i) % menuRows);
        if (int(i) == menuHover && menu[i].enabled) {
            rgb(cr, 60, 52, 30);
            cairo_rectangle(cr, x + 2, y + 2, menuW - 4, menuRowH - 4);
            cairo_fill(cr);
        }
        const MenuStyle style = menu[i].style;
        if (style == MenuStyle::Heading)
            rgb(cr, AMBER[0], AMBER[1], AMBER[2]);
        else if (menu[i].enabled)
            rgb(cr, 235, 235, 228);
        else
            rgb(cr, 110, 112, 118);
        font(cr, size, style == MenuStyle::Heading);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, menuW - 8, menuRowH);
        cairo_clip(cr);  // a long entry (a skipped file's reason) ends at its column
        const double textY = y + menuRowH * 0.68;
        if (style == MenuStyle::Current) {
            cairo_move_to(cr, x + 18, textY);
            cairo_show_text(cr, "\u2022");
        }
        // Placed by the pen, not the ink: a column's entries start in one line.
        cairo_move_to(cr, x + (style == MenuStyle::Item || style == MenuStyle::Current ? 40 : 16), textY);
        cairo_show_text(cr, menu[i].label.c_str());
        cairo_restore(cr);
    }
}

void Gui::drawOverlay(cairo_t* cr, double s) {
    if (menuParam < 0 && editParam < 0) return;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    if (menuParam >= 0) drawMenu(cr);
    if (editParam >= PRESET_MENU) {
        // Over the preset's name in the bar.
        double x = 0, y = 0;
        barOrigin(x, y);
        x += BAR_X[BAR_NAME][0];
        const double w = BAR_X[BAR_NAME][1] - BAR_X[BAR_NAME][0];
        framedBox(cr, x, y, w, BAR_H, 12);
        font(cr, 19);
        const std::string shown = (editParam == SAVE_AS_FIELD ? "SAVE AS: " : "RENAME TO: ") + editText + "|";
        text(cr, shown.c_str(), x + 12, y + BAR_H - 11);
    } else if (editParam >= 0) {
        // Over the readout: the top line of the graph band, in the middle.
        const double w = 420, h = 44, x = (PANEL_W - w) / 2, y = PANEL_H + 8;
        framedBox(cr, x, y, w, h, 12);
        font(cr, 22, true);
        const std::string shown = editText + "|";
        text(cr, shown.c_str(), x + 14, y + h * 0.7);
    }
    cairo_restore(cr);
}

}  // namespace tarnelgui
