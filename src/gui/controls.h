#pragma once

// The editor's controls, a row each: the parameter it sets (a row of the parameter table),
// what kind of control it is, the view that shows it and where it sits. Hit tests, input,
// drawing and the redraw signature all go through this list.
#include "gui.h"
#include "layout.h"
#include "param_table.h"
#include "plate_page.h"
#include "preset_bar.h"

namespace tarnelgui {

enum class ControlKind {
    Knob,       // a knob of the reverb panel: drag, wheel, keys, double-click for its default
    Switch,     // the bass-cut switch: a click picks a position, the centre steps round
    Tab,        // switches the view (Studio)
    Marker,     // the driver or a pickup on the plate: dragged to a place (two parameters)
    Edge,       // the handle on a plate edge: dragged to a length
    PlateKnob,  // a knob of the plate view: as a panel knob
    Material,   // one material's button: a click picks it
    Bar,        // a button of the preset bar (Studio): its place is from the bar's left end
};

// Which view shows a control: the reverb panel, the plate view, the tone view, or every
// view (the tabs). A Gui's `view` is 0, 1 or 2 for the first three.
enum ControlView { REVERB_VIEW = 0, PLATE_VIEW = 1, EVERY_VIEW = 2, TONE_VIEW = 3 };

struct Control {
    int id;  // hover and drags name a control by it: knobs 0..3, the switch 50, tabs 60 .. 61, ...
    ControlKind kind;
    ControlView view;
    int param;   // the parameter it sets; -1 for a tab
    int paramY;  // a marker's second parameter (its place across the plate), else -1
    int value;   // the view a tab shows, the material a button picks, a bar button's BarButton, else 0
    // Knobs and the switch: centre, drawn radius and the radius that takes the pointer;
    // markers and edges: the distance that takes it (their place follows the plate).
    double cx, cy, r, hitR;
    // Tabs and buttons: the rectangle (a bar button's from the bar's top left corner).
    double x0, y0, x1, y1;
};

namespace controls_detail {
constexpr Control knob(int k) {
    return {k, ControlKind::Knob, REVERB_VIEW, KPARAM[k], -1, 0, TLKNOB[k][0], TLKNOB[k][1], TLKNOB[k][2],
            1.3 * TLKNOB[k][2], 0, 0, 0, 0};
}
constexpr Control tab(int t) {
    return {TAB_REVERB + t, ControlKind::Tab, EVERY_VIEW, -1, -1, t, 0, 0, 0, 0, TAB_X[t][0], TAB_Y0, TAB_X[t][1], TAB_Y1};
}
constexpr Control marker(int id, int px, int py) {
    return {id, ControlKind::Marker, PLATE_VIEW, px, py, 0, 0, 0, 16, 22, 0, 0, 0, 0};
}
constexpr Control edge(int id, int param) { return {id, ControlKind::Edge, PLATE_VIEW, param, -1, 0, 0, 0, 12, 16, 0, 0, 0, 0}; }
constexpr Control plateKnob(int i) {
    return {PLATE_KNOB0 + i, ControlKind::PlateKnob, PLATE_VIEW, PKNOB_PARAM[i], -1, 0, PKNOB[i][0], PKNOB[i][1],
            PKNOB[i][2], PKNOB[i][2] + 14, 0, 0, 0, 0};
}
constexpr Control toneKnob(int i) {
    return {TONE_KNOB0 + i, ControlKind::PlateKnob, TONE_VIEW, TKNOB_PARAM[i], -1, 0, TKNOB[i][0], TKNOB[i][1],
            TKNOB[i][2], TKNOB[i][2] + 14, 0, 0, 0, 0};
}
constexpr Control material(int i) {
    return {MATERIAL0 + i, ControlKind::Material, PLATE_VIEW, P_MATERIAL, -1, i, 0, 0, 0, 0,
            MAT_X0 + i * (MAT_W + MAT_GAP), MAT_Y0, MAT_X0 + i * (MAT_W + MAT_GAP) + MAT_W, MAT_Y1};
}
constexpr Control barButton(int b) {
    return {PRESET_BAR0 + b, ControlKind::Bar, EVERY_VIEW, -1, -1, b, 0, 0, 0, 0, BAR_X[b][0], 0, BAR_X[b][1], BAR_H};
}
}  // namespace controls_detail

// In the order hit tests take them: the first that takes the pointer has it.
inline constexpr Control CONTROLS[] = {
    controls_detail::knob(0),
    controls_detail::knob(1),
    controls_detail::knob(2),
    controls_detail::knob(3),
    {Gui::SWITCH, ControlKind::Switch, REVERB_VIEW, P_BASS, -1, 0, SWITCH_X, SWITCH_Y, 26, 55, 0, 0, 0, 0},
    controls_detail::tab(0),
    controls_detail::tab(1),
    controls_detail::tab(2),
    controls_detail::marker(MARK_DRIVER, P_DRIVER_X, P_DRIVER_Y),
    controls_detail::marker(MARK_LEFT, P_LEFT_X, P_LEFT_Y),
    controls_detail::marker(MARK_RIGHT, P_RIGHT_X, P_RIGHT_Y),
    controls_detail::edge(HANDLE_LENGTH, P_LENGTH),
    controls_detail::edge(HANDLE_WIDTH, P_WIDTH),
    controls_detail::plateKnob(0),
    controls_detail::plateKnob(1),
    controls_detail::plateKnob(2),
    controls_detail::material(0),
    controls_detail::material(1),
    controls_detail::material(2),
    controls_detail::material(3),
    controls_detail::toneKnob(0),
    controls_detail::toneKnob(1),
    controls_detail::toneKnob(2),
    controls_detail::toneKnob(3),
    controls_detail::toneKnob(4),
    controls_detail::toneKnob(5),
    controls_detail::toneKnob(6),
    controls_detail::barButton(BAR_PREV),
    controls_detail::barButton(BAR_NEXT),
    controls_detail::barButton(BAR_NAME),
    controls_detail::barButton(BAR_SAVE),
    controls_detail::barButton(BAR_A),
    controls_detail::barButton(BAR_B),
    controls_detail::barButton(BAR_COPY),
    controls_detail::barButton(BAR_UNDO),
    controls_detail::barButton(BAR_REDO),
};

// The control with this id, or nullptr.
inline const Control* controlById(int id) {
    for (const Control& c : CONTROLS)
        if (c.id == id) return &c;
    return nullptr;
}

// Whether an editor shows the control: the plate and tone views' and the tabs only with
// those views (Studio).
inline bool offered(const Control& c, bool platePage) { return platePage || c.view == REVERB_VIEW; }

}  // namespace tarnelgui
