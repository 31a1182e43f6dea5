#pragma once

#include <X11/Xlib.h>
#include <cairo/cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "edit_history.h"
#include "editor_model.h"
#include "editor_session.h"
#include "editor_sizing.h"
#include "plate.h"

namespace tarnelgui {

struct Control;

// The editor: an X11 child window in the host's window, drawn with cairo. It reaches
// the instance only through its callables; those past the first four are optional.
struct Gui {
    Display* display = nullptr;
    Window window = 0;
    Window parent = 0;
    cairo_surface_t* surface = nullptr;     // draws into `window`
    cairo_surface_t* panelImage = nullptr;  // the panel artwork, RGB24
    // The window's size, and the panel drawn in it: `width` x `height` pixels at
    // (originX, originY), as large as the window allows with its proportions kept,
    // centred on the background colour. Without a window (drawing into an image) the
    // panel fills the image.
    int32_t winW = 0, winH = 0;
    int32_t parentW = 0, parentH = 0;  // the host's window's size, when known
    int32_t width = 0, height = 0;
    int32_t originX = 0, originY = 0;
    SizingPolicy sizing = FOLLOWS_HOST;
    std::function<double(int)> getValue;
    std::function<void(int, double)> setValue;
    std::function<std::string()> statusLine;
    std::function<void(int, bool)> gesture;
    // The finer input (off in Tarnel 9): Shift for steps ten times finer, the arrow keys
    // and Page Up/Down on the control under the pointer, a typed value (Shift with a
    // double-click), a wheel step that always shows, and the control's own menu.
    bool studioInput = false;
    std::function<double(int)> getModulated;  // the value the engine follows, shown where it differs
    std::function<double()> preDelayHeard;    // ms: the synced pre-delay as heard (NaN: unknown)
    std::function<uint32_t(int)> indication;  // the host's colour for a control (0xAARRGGBB), 0: none
    std::function<bool(int, int, int)> hostMenu;  // shows the host's menu for a parameter at a window point
    std::function<std::vector<MenuEntry>(int)> menuEntries;  // the control's own menu
    std::function<void(int, int)> menuAction;                // (parameter, action) chosen from it
    std::function<bool(int, const std::string&, double&)> parseText;  // a typed value
    double needleDecay = 2.0;
    double plateDecay = 2.0;
    bool damperMoving = false;
    tarnel::Plate plate;
    // Studio's plate view: offered (a tab switches to it), and shown.
    bool platePage = false;
    int32_t view = 0;  // 0 the reverb panel, 1 the plate
    int32_t dragKnob = -1;   // the control being dragged: a knob 0..3, or a plate control
    int32_t dragParam = -1;  // the parameter whose gesture the drag holds open
    double dragY = 0;
    double dragNorm = 0;
    int32_t hover = -1;  // 0..3 a knob, SWITCH the bass-cut switch, -1 none
    bool readout = false;
    double lastClickTime = 0;
    int32_t lastClickKnob = -2;
    cairo_surface_t* panelCache = nullptr;  // panelImage scaled to the window width
    cairo_surface_t* frame = nullptr;       // the frame being drawn, in memory, the window's size
    double cacheScale = 0;
    std::string lastSignature;
    int64_t framesPresented = 0;  // frames copied to the window, for diagnostics and tests
    // The control's own menu while it is open: its parameter, place (panel units),
    // entries and the one under the pointer.
    int32_t menuParam = -1;
    double menuX = 0, menuY = 0;
    std::vector<MenuEntry> menu;
    int32_t menuHover = -1;
    // Its geometry: the entries in columns of `menuRows` rows `menuRowH` high, `menuW` wide.
    double menuW = 0, menuRowH = 0;
    int menuRows = 1;
    // The text field while it is open: its parameter and text, and the window that had
    // the keyboard before it.
    int32_t editParam = -1;
    std::string editText;
    Window focusBefore = 0;
    bool keysSelected = false;  // the window takes key presses (only over a control)

    static constexpr int SWITCH = 50;

    Gui() = default;
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The window is now w x h pixels: the panel's size and place in it, by `sizing`.
    void fitTo(int32_t w, int32_t h);
    // Paints one whole frame into cr (units: pixels of the window, or of a panel `width`
    // wide when there is no window size).
    void drawTo(cairo_t* cr);
    // Double-buffered frame into `surface`, then a flush of the connection.
    void present();
    // Handles pending X events and redraws when anything visible changed.
    void pump();
    // The bass-cut position 0..3.
    int bass() const;
    // Decodes the embedded panel artwork into panelImage (once).
    void loadPanel();
    // The readout of the dragged or hovered control; empty when none is wanted.
    std::string readoutText() const;
    // What a button of the preset bar does, for the readout.
    static std::string barHint(int button);
    // The plate line of the graph band for the decay the plate has now.
    std::string plateLine() const;
    // Studio: the plate heard, as the panel's name block gives it ("steel plate 2 m x 1 m x 0.5 mm").
    std::string plateLegend() const;
    // A knob's value as shown under it.
    std::string knobValueText(int param) const;
    // RT60 at f Hz for a decay of `decay` seconds at 500 Hz.
    double rt60(double decay, double f) const;

    // What the plate view shows of the plate: its mode count and its lowest mode.
    std::string plateFacts() const;
    // How many of them its response is made of, where it keeps fewer than all; else empty.
    std::string plateBudgetLine() const;
    // The slowest band's decay and the response's length (and whether it is cut).
    std::string plateResponseLine() const;
    // What the plate view warns of: a decay the plate's own losses cap, a pickup on the
    // driver, two pickups that hear nearly the same. A line each.
    std::vector<std::string> plateNotes() const;
    // The pickups' likeness for the plate and decay it was worked out for (plateNotes).
    struct Correlated {
        tarnel::Plate plate;
        double decay = -1;
        double correlation = 0;
    };
    mutable Correlated correlated;

    // The parameter a control sets (a hit test's answer), -1 for none.
    static int paramOfControl(int control);
    // Moves a parameter's control by `steps` wheel steps (a fraction: finer). With the
    // finer input a step always changes the value, unless the control is at its end.
    void stepControl(int param, double steps);
    // Handles a key press: the text field's, or a step of the control under the pointer.
    bool key(const XKeyEvent& ev);
    // Undoes (redoes) the editor's last edit; false when there is none.
    bool undo();
    bool redo();
    EditorSession* session = nullptr;  // the model's (Studio): history, presets, A/B
    int paramCount = 0;                // the parameters the edition has
    bool replaying = false;            // while undo or redo sets values: they are not noted

    // Studio's preset bar (preset_bar.cpp).
    // The preset shown: the one loaded from the bar, or else the one the values are; empty
    // for none. Edited: the values it set have changed since.
    std::string presetName();
    bool presetEdited() const;
    void stepPreset(int direction);  // the previous (-1) or next preset, round the list
    void loadFactoryPreset(int index);
    void loadUserPreset(size_t index);
    // Saves over the user preset shown, or asks for a name.
    void savePreset();
    // A name typed into the name field: a preset saved under it, or the one shown renamed.
    void commitName(int field, const std::string& name);
    void deletePreset();
    void switchSlot(int slot);  // A (0) or B (1)
    void copyAToB();
    std::vector<MenuEntry> presetEntries();
    void presetAction(int action);

private:
    bool moveInHistory(bool back);
    void barOrigin(double& x, double& y) const;
    void listPresets();
    const userpresets::Listing& userPresets();
    long userPresetShown();
    std::string presetText() const;
    std::string barSignature();
    void loadValues(const EditHistory::Values& set, EditHistory::Bar after);
    bool barPress(const Control& c, const XButtonEvent& ev);
    void openPresetMenu();
    void drawPresetBar(cairo_t* cr, double s);
    void drawPanel(cairo_t* cr, double s);
    void drawTabs(cairo_t* cr, double s);
    void drawPlateView(cairo_t* cr, double s);
    void drawToneView(cairo_t* cr, double s);
    // The dark ground of the plate and tone views, in panel units scaled by `s` (after a
    // cairo_save that the view's drawing ends with cairo_restore).
    static void beginView(cairo_t* cr, double s);
    void drawSwitch(cairo_t* cr, const Control& c) const;
    void drawKnob(cairo_t* cr, const Control& c) const;
    void drawPlate(cairo_t* cr, double w, double h) const;
    void drawEdge(cairo_t* cr, const Control& c) const;
    void drawMarker(cairo_t* cr, const Control& c) const;
    void drawMaterial(cairo_t* cr, const Control& c) const;
    void drawPlateKnob(cairo_t* cr, const Control& c) const;
    void drawPlateFigures(cairo_t* cr) const;
    int plateHit(double px, double py) const;
    // Panel units per metre of the plate view now (zoomed to fit, or for an edge's drag).
    double unitsPerMetre() const;
    void drawDragFigures(cairo_t* cr) const;
    bool platePress(const XButtonEvent& ev, double px, double py, int hit);
    bool plateMotion(const XMotionEvent& ev, double px, double py);
    void drawGraph(cairo_t* cr);
    void drawGrid(cairo_t* cr) const;
    bool drawCurves(cairo_t* cr) const;
    void drawLegend(cairo_t* cr, bool settingDrawn) const;
    void drawArtwork(cairo_t* cr, double s);
    void drawMeter(cairo_t* cr) const;
    void drawLamp(cairo_t* cr) const;
    void drawTopLine(cairo_t* cr);
    void drawCurve(cairo_t* cr, double decay) const;
    void drawClipSign(cairo_t* cr, double decay) const;
    void drawStudioLabels(cairo_t* cr) const;

    bool handle(const XEvent& ev);
    bool configure(const XConfigureEvent& ev);
    bool reparented(const XReparentEvent& ev);
    bool press(const XButtonEvent& ev);
    bool motion(const XMotionEvent& ev);
    int hitTest(double px, double py) const;
    // Whether a control takes the pointer at (px, py), panel units.
    bool takes(const Control& c, double px, double py) const;
    // Where a marker sits on the plate drawn now.
    void markerPlace(const Control& c, double& x, double& y) const;
    // Where an edge's handle sits on the plate drawn now.
    void edgeHandle(const Control& c, double& x, double& y) const;
    bool knobPress(const Control& c, const XButtonEvent& ev);
    std::string signature();
    double dragTo(const XMotionEvent& ev, double s);
    bool openMenu(int param, const XButtonEvent& ev, double px, double py);
    bool menuPress(const XButtonEvent& ev, double px, double py);
    bool menuMotion(double px, double py);
    int menuRow(double px, double py) const;  // the menu's entry at a point, -1 for none
    void placeMenu(double px, double py, double w, double rowH);
    void drawMenu(cairo_t* cr) const;
    void openTextField(int param);
    void closeTextField(bool commit);
    void selectKeys(bool on);
    void drawOverlay(cairo_t* cr, double s);
    // The modulated value's arc and the host's ring round a knob at (cx, cy) whose
    // pointer is at angle `at` (radians, cairo's); `angleOf` gives another value's angle.
    void drawMarks(cairo_t* cr, int param, double cx, double cy, double r, double at,
                   const std::function<double(double)>& angleOf) const;
};

}  // namespace tarnelgui
