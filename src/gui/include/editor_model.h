#pragma once

// What an editor needs of the instance it edits, implemented once per format: values in;
// edits, gestures and menus out. The editor reaches its instance through nothing else.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "editor_session.h"

namespace tarnelgui {

struct Gui;

// How a menu entry is drawn: plain, a group's name, an entry of a group (indented), or the
// one of them in use (with a bullet).
enum class MenuStyle { Plain, Heading, Item, Current };

// One entry of a menu: a control's own or the preset menu.
struct MenuEntry {
    std::string label;
    bool enabled;
    int action;
    MenuStyle style = MenuStyle::Plain;
};

class EditorModel {
public:
    virtual ~EditorModel() = default;

    // The parameter's value as the editor shows it.
    virtual double value(int param) const = 0;
    // An edit: the format stores the value and reports it to the host, framed by the
    // gesture the editor opened (or in one of its own).
    virtual void setValue(int param, double v) = 0;
    virtual void gesture(int param, bool begin) = 0;
    // The status line under the panel (the engine's figures).
    virtual std::string statusLine() const = 0;

    // Studio's finer input (Shift, keys, typed values, the control's own menu) and its
    // labels; Tarnel 9's model offers none of it and the editor is the classic one.
    virtual bool finerInput() const { return false; }
    // The value the engine follows, shown where it differs from the value (modulation).
    virtual double modulated(int param) const { return value(param); }
    // The host's colour for a control (0xAARRGGBB), 0: none.
    virtual uint32_t indication(int) const { return 0; }
    // Shows the host's own menu for a parameter at a window point; false: it has none.
    virtual bool hostMenu(int, int, int) { return false; }
    // A typed value, read by the parameter's own text parsing; false: not a value.
    virtual bool parseText(int param, const std::string& text, double& v) = 0;
    // Whether the parameter is one the edition has (the control's own menu acts only then).
    virtual bool offers(int param) const = 0;
    // The pre-delay heard (ms): the note value at the host's tempo, or the milliseconds;
    // NaN where the editor cannot know (the LV2 editor runs apart from the audio).
    virtual double preDelayHeard() const { return NAN; }

    // The control's own menu: the same entries in every format; an action sets the value as
    // an edit in a gesture of its own (a copy only keeps the value). False when it could
    // not be taken (a paste with nothing copied, a parameter the edition lacks).
    std::vector<MenuEntry> menuEntries(int param) const;
    bool menuAction(int param, int action);

    // What the editor remembers of this instance while its windows come and go.
    EditorSession session;
};

// Binds the editor's callables to a model that outlives it; with the finer input, the
// optional ones too.
void bindModel(Gui& g, EditorModel& model);

}  // namespace tarnelgui
