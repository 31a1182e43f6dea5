// Studio's preset bar: the factory's and the user's presets, saved, renamed and deleted
// from the editor, two settings to compare, and undo and redo of the editor's own steps.
// A load or a switch sets its values as edits would, each parameter in a gesture of its
// own, so the host records them; together they are one step of the history.
#include "preset_bar.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

#include "controls.h"
#include "gui.h"
#include "paint.h"
#include "presets.h"
#include "state_text.h"

namespace tarnelgui {

using namespace paint;

namespace {

using Values = EditHistory::Values;

// Values that came back from the host as floats (LV2 control ports) still match.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// Design presets are offered when the parameters reach past P_BRIGHTNESS; an instance with fewer
// cannot take all their values.
bool factoryOffered(const FactoryPreset& p, int paramCount) { return !p.design || paramCount > P_BRIGHTNESS; }

// The values a factory preset sets: what presets set, nothing of the mix and the output.
Values factoryValues(const FactoryPreset& p, int paramCount) {
    Values set;
    // Ids double as indices into PD, and paramCount bounds them, so a smaller instance gets no
    // entry for a parameter it lacks.
    for (int id = 0; id < paramCount; ++id)
        if (PD[id].setByPresets) set.push_back({id, clampToRow(id, presetValue(p, id))});
    return set;
}

// The values a user preset's text sets: what presets set (a default where the text has
// none), and the mix and the output when asked for and the text has them.
Values userValues(const std::string& state, int paramCount, bool mixOutput) {
    const statetext::Read read = statetext::read(state, paramCount);
    Values set;
    for (int id = 0; id < paramCount; ++id) {
        // Each parameter that presets set gets an entry, named in the text or not. A load
        // therefore never leaves such a value over from the setting before it.
        if (PD[id].setByPresets)
            set.push_back({id, read.named[id] ? read.value[id] : PD[id].def});
        else if (mixOutput && read.named[id])
            set.push_back({id, read.value[id]});
    }
    return set;
}

// A name that fits `width` at the font set now, cut with an ellipsis.
std::string fitted(cairo_t* cr, std::string s, double width) {
    // Measured in the font set on cr, so the caller sets it first and must draw with the same one.
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    if (e.x_advance <= width) return s;
    while (!s.empty()) {
        do s.pop_back();
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80);  // whole UTF-8 characters
        const std::string cut = s + "\u2026";
        cairo_text_extents(cr, cut.c_str(), &e);
        if (e.x_advance <= width) return cut;
    }
    // Reached when not even the ellipsis fits; it is returned all the same, so the result can be
    // wider than asked.
    return "\u2026";
}

}  // namespace

std::string Gui::barHint(int button) {
    static const char* const HINTS[BAR_BUTTONS] = {
        "PREVIOUS PRESET", "NEXT PRESET", "THE PRESETS: THE FACTORY'S AND YOURS",
        "SAVE: OVER YOUR PRESET SHOWN, ELSE UNDER A NEW NAME", "SETTING A", "SETTING B (FIRST A COPY OF A)",
        "COPY A TO B", "UNDO (CTRL+Z)", "REDO (CTRL+SHIFT+Z)"};
    // The hints stand in the order of the button numbers, so a new button needs its text at the
    // matching place. A number outside the range gives an empty hint.
    return button >= 0 && button < BAR_BUTTONS ? HINTS[button] : "";
}

// The bar's controls are stored relative to this origin, which differs between the first view and
// the others; drawPresetBar shifts its drawing by it.
void Gui::barOrigin(double& x, double& y) const {
    x = view == 0 ? BAR_PANEL_X : BAR_VIEW_X;
    y = view == 0 ? BAR_PANEL_Y : BAR_VIEW_Y;
}

void Gui::listPresets() {
    if (!session) return;
    session->factory.clear();
    session->factorySets.clear();
    for (int i = 0; i < PRESET_COUNT; ++i)
        if (factoryOffered(PRESETS[i], paramCount)) {
            // Keeps the index into PRESETS, since presets not offered leave gaps: without
            // PRESETS[1] the list runs 0, 2, 3. factorySets grows in step, so one position serves
            // both lists.
            session->factory.push_back(i);
            session->factorySets.push_back(factoryValues(PRESETS[i], paramCount));
        }
    session->user = userpresets::list();
    session->userSets.clear();
    // The sets leave out the mix and the output, so that turning those does not stop a preset from
    // being recognised. They are parallel to user.presets.
    for (const userpresets::Preset& p : session->user.presets)
        session->userSets.push_back(userValues(p.state, paramCount, false));
    session->listed = true;
}

const userpresets::Listing& Gui::userPresets() {
    // Listed on first use and then kept; callers that need a fresh view call listPresets
    // themselves. The returned reference follows the session's listing, so its contents change
    // with the next one.
    if (session && !session->listed) listPresets();
    static const userpresets::Listing NONE;
    return session ? session->user : NONE;
}

bool Gui::presetEdited() const {
    if (!session || session->bar.preset.empty()) return false;
    // Compared within a small tolerance against the values remembered at loading or saving, so
    // setting a knob back clears the mark.
    for (auto [id, v] : session->bar.presetValues)
        if (!near(getValue(id), v)) return true;
    return false;
}

std::string Gui::presetName() {
    if (!session || paramCount == 0) return "";
    // A name taken from the bar wins even after edits, which is why an edited preset keeps its
    // name and gains a mark instead.
    if (!session->bar.preset.empty()) return session->bar.preset;
    // Nothing loaded from the bar yet: the preset the values are, if any.
    auto matches = [this](const Values& set) {
        for (auto [id, v] : set)
            if (!near(getValue(id), v)) return false;
        return true;
    };
    const userpresets::Listing& mine = userPresets();  // the factory's listed with them
    // Factory presets are tried first: a user preset with the same values shows under the factory
    // name.
    for (size_t i = 0; i < session->factory.size(); ++i)
        if (matches(session->factorySets[i])) return PRESETS[session->factory[i]].name;
    for (size_t i = 0; i < mine.presets.size(); ++i)
        if (matches(session->userSets[i])) return mine.presets[i].name;
    return "";
}

std::string Gui::barSignature() {
    if (!session || !platePage) return "";
    // Joins what the bar displays, so that a change in it changes the string: preset Hall, edited,
    // in slot A with something to undo gives |bHall*0u.
    return "|b" + presetName() + (presetEdited() ? "*" : "") + std::to_string(session->bar.slot) +
           (session->history.canUndo() ? "u" : "") + (session->history.canRedo() ? "r" : "") + session->message;
}

// Sets `set` as edits, one step of the history taking the bar to `after` (its slot the
// one in use after the step).
void Gui::loadValues(const Values& set, EditHistory::Bar after) {
    if (!session) return;
    session->message.clear();
    // Copied before any value changes, because the history step needs the bar as it was.
    const EditHistory::Bar before = session->bar;
    session->history.beginStep();
    for (auto [id, v] : set) {
        // Unchanged parameters are skipped and the host sees no gesture for them.
        if (getValue(id) == v) continue;
        if (gesture) gesture(id, true);
        setValue(id, v);
        if (gesture) gesture(id, false);
    }
    // The step is closed after the last value, and `after` is handed over here before the move
    // below empties it.
    session->history.endStep(before, after);
    session->bar = std::move(after);
}

void Gui::loadFactoryPreset(int index) {
    // The range is tested before PRESETS is indexed; the order of these conditions matters.
    if (!session || index < 0 || index >= PRESET_COUNT || !factoryOffered(PRESETS[index], paramCount)) return;
    const Values set = factoryValues(PRESETS[index], paramCount);
    loadValues(set, {PRESETS[index].name, set, session->bar.slot});
}

void Gui::loadUserPreset(size_t index) {
    const userpresets::Listing& mine = userPresets();
    // This also covers a null session: userPresets then returns an empty listing, so the lines
    // below can use the session.
    if (index >= mine.presets.size()) return;
    const userpresets::Preset p = mine.presets[index];
    const Values set = userValues(p.state, paramCount, session->loadMixOutput);
    // The edited mark compares what presets set, whether the mix and output came too or not.
    loadValues(set, {p.name, session->userSets[index], session->bar.slot});
}

void Gui::stepPreset(int direction) {
    if (!session) return;
    // Must come before the factory list is used, as the first call fills both lists.
    const userpresets::Listing& mine = userPresets();
    const std::vector<int>& factory = session->factory;
    // Factory and user presets form one ring, the factory's first.
    const long n = long(factory.size() + mine.presets.size());
    if (n == 0) return;
    const std::string now = presetName();
    long at = -1;
    for (size_t i = 0; i < factory.size() && at < 0; ++i)
        if (now == PRESETS[factory[i]].name) at = long(i);
    for (size_t i = 0; i < mine.presets.size() && at < 0; ++i)
        if (now == mine.presets[i].name) at = long(factory.size() + i);
    // C++ keeps the sign in %, hence the added n: with n = 5, stepping back from 0 gives (-1 + 5)
    // % 5 = 4. When no preset is shown, forward starts at the first and back at the last.
    const long next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
    if (next < long(factory.size()))
        loadFactoryPreset(factory[size_t(next)]);
    else
        loadUserPreset(size_t(next) - factory.size());
}

// The user preset the bar shows, as an index into the listing; -1 when it shows none.
long Gui::userPresetShown() {
    // Matched by name, since presetName may come from the bar or from comparing values.
    const std::string now = presetName();
    const userpresets::Listing& mine = userPresets();
    for (size_t i = 0; i < mine.presets.size(); ++i)
        if (mine.presets[i].name == now) return long(i);
    return -1;
}

void Gui::savePreset() {
    if (!session) return;
    // A factory preset is never the target here: with one shown, or none, the name field opens
    // instead.
    if (userPresetShown() >= 0)
        commitName(SAVE_AS_FIELD, presetName());  // over itself
    else
        openTextField(SAVE_AS_FIELD);
}

std::string Gui::presetText() const {
    double values[ALL_PARAMS] = {};
    // Takes the mix and the output along with the rest.
    for (int id = 0; id < paramCount; ++id) values[id] = getValue(id);
    return statetext::write(values, paramCount, true);
}

void Gui::commitName(int field, const std::string& typed) {
    if (!session) return;
    // Surrounding spaces are not part of a name.
    const size_t from = typed.find_first_not_of(' '), to = typed.find_last_not_of(' ');
    // For "  Big Hall " the first letter is at 2 and the last at 9, so substr(2, 8) keeps "Big
    // Hall", inner space included. With nothing but spaces both searches fail and the name is
    // empty.
    const std::string name = from == std::string::npos ? "" : typed.substr(from, to - from + 1);
    session->message.clear();
    if (name.empty()) {
        session->message = "A PRESET NEEDS A NAME";
        return;
    }
    if (field == SAVE_AS_FIELD) {
        const std::string text = presetText();
        std::string why;
        if (!userpresets::save(name, text, &why)) {
            session->message = "NOT SAVED: " + why;
            // Leaves before the bar or the listing is touched, so a failed save still shows the
            // preset as it was.
            return;
        }
        session->bar.preset = name;
        // Read back from the text just saved, so the edited mark compares with what a later load
        // would give.
        session->bar.presetValues = userValues(text, paramCount, false);
    } else if (field == RENAME_FIELD) {
        const std::string old = presetName();
        if (name == old) return;
        if (!userpresets::rename(old, name)) {
            session->message = "NOT RENAMED: '" + name + "' EXISTS OR THE FILE COULD NOT BE WRITTEN";
            return;
        }
        session->bar.preset = name;
    }
    // Only a successful save or rename gets here; the listing is read anew so that the name can be
    // found in it.
    listPresets();
}

void Gui::deletePreset() {
    if (!session || userPresetShown() < 0) return;
    // Taken before the bar is cleared, as the name may come from there.
    const std::string name = presetName();
    session->message.clear();
    if (!userpresets::remove(name)) session->message = "NOT DELETED: " + name;
    // With no name in the bar, presetName falls back on matching values, so another preset with
    // the same ones can show.
    session->bar.preset.clear();
    session->bar.presetValues.clear();
    listPresets();
}

void Gui::switchSlot(int slot) {
    if (!session || slot == session->bar.slot || slot < 0 || slot > 1) return;
    EditorSession& s = *session;
    const int from = s.bar.slot;
    s.slotValues[from].clear();
    // The slot being left keeps its full setting, mix and output included, unlike a preset.
    for (int id = 0; id < paramCount; ++id) s.slotValues[from].push_back({id, getValue(id)});
    s.slotBar[from] = s.bar;
    s.slotKept[from] = true;
    if (!s.slotKept[slot]) {  // a slot's first visit: the setting as it is
        // The copy equals the current values, so loadValues finds nothing to set and just the slot
        // in the bar changes.
        s.slotValues[slot] = s.slotValues[from];
        s.slotBar[slot] = s.bar;
        s.slotKept[slot] = true;
    }
    EditHistory::Bar after = s.slotBar[slot];
    // The stored bar may have been copied from the other slot and would then still name that one.
    after.slot = slot;
    loadValues(s.slotValues[slot], std::move(after));
}

void Gui::copyAToB() {
    if (!session) return;
    EditorSession& s = *session;
    if (s.bar.slot == 0) {  // B takes the setting as it is now
        // With A in use this fills B's store alone: no parameter changes and no history step is
        // made.
        s.slotValues[1].clear();
        for (int id = 0; id < paramCount; ++id) s.slotValues[1].push_back({id, getValue(id)});
        s.slotBar[1] = s.bar;
        s.slotBar[1].slot = 1;
        s.slotKept[1] = true;
        s.message.clear();
        return;
    }
    // A was never left, so it holds nothing to copy. drawPresetBar greys the button on the same
    // condition.
    if (!s.slotKept[0]) return;
    EditHistory::Bar a = s.slotBar[0];  // B in use: it becomes what A holds
    a.slot = 1;
    // B is what sounds now, so the copy goes through loadValues and can be undone as one step.
    loadValues(s.slotValues[0], std::move(a));
}

std::vector<MenuEntry> Gui::presetEntries() {
    std::vector<MenuEntry> entries;
    if (!session) return entries;
    listPresets();  // presets saved by another instance show up too
    const long mine = userPresetShown();
    const std::string now = presetName();
    // Empty unless a user preset is shown; Rename and Delete are then disabled as well.
    const std::string shown = mine >= 0 ? " \u201c" + now + "\u201d" : "";
    entries.push_back({"Save as\u2026", true, PA_SAVE_AS});
    entries.push_back({"Rename" + shown + "\u2026", mine >= 0, PA_RENAME});
    entries.push_back({"Delete" + shown, mine >= 0, PA_DELETE});
    entries.push_back({std::string(session->loadMixOutput ? "\u2611" : "\u2610") + " Load the mix and output too", true,
                       PA_MIX_OUTPUT});
    // A heading is added when the group differs from the previous preset's, so presets of one
    // group must be neighbours in the table or their heading repeats.
    std::string group;
    for (const int i : session->factory) {
        const FactoryPreset& p = PRESETS[i];
        if (presetGroup(p) != group) {
            group = presetGroup(p);
            entries.push_back({group, false, 0, MenuStyle::Heading});
        }
        // The action carries the index into PRESETS, not the position in this list, because
        // presetAction passes it straight to loadFactoryPreset.
        entries.push_back({presetShortName(p), true, PA_FACTORY + i, now == p.name ? MenuStyle::Current : MenuStyle::Item});
    }
    entries.push_back({"Yours", false, 0, MenuStyle::Heading});
    const userpresets::Listing& list = session->user;
    // The action is a position in the listing read above and holds until that listing is read
    // again.
    for (size_t i = 0; i < list.presets.size(); ++i)
        entries.push_back(
            {list.presets[i].name, true, PA_USER + int(i), long(i) == mine ? MenuStyle::Current : MenuStyle::Item});
    if (list.presets.empty()) entries.push_back({"none saved yet", false, 0, MenuStyle::Item});
    for (const std::string& skipped : list.skipped) entries.push_back({"skipped " + skipped, false, 0, MenuStyle::Item});
    return entries;
}

void Gui::presetAction(int action) {
    if (!session) return;
    if (action == PA_SAVE_AS) {
        openTextField(SAVE_AS_FIELD);
    } else if (action == PA_RENAME) {
        openTextField(RENAME_FIELD);
        // The field starts from the present name, for editing rather than typing anew.
        editText = presetName();
    } else if (action == PA_DELETE) {
        deletePreset();
    } else if (action == PA_MIX_OUTPUT) {
        session->loadMixOutput = !session->loadMixOutput;
    } else if (action >= PA_USER) {
        // Tested before the factory range, so PA_USER must lie above PA_FACTORY plus the highest
        // factory index.
        loadUserPreset(size_t(action - PA_USER));
    } else if (action >= PA_FACTORY) {
        loadFactoryPreset(action - PA_FACTORY);
    }
}

bool Gui::barPress(const Control& c, const XButtonEvent& ev) {
    // Wheel and other buttons are reported as not handled.
    if (ev.button != Button1 || !session) return false;
    switch (c.value) {
        case BAR_PREV: stepPreset(-1); break;
        case BAR_NEXT: stepPreset(1); break;
        case BAR_NAME: openPresetMenu(); break;
        case BAR_SAVE: savePreset(); break;
        case BAR_A: switchSlot(0); break;
        case BAR_B: switchSlot(1); break;
        case BAR_COPY: copyAToB(); break;
        case BAR_UNDO: undo(); break;
        case BAR_REDO: redo(); break;
        default: return false;
    }
    return true;
}

void Gui::drawPresetBar(cairo_t* cr, double s) {
    if (!session) return;
    double ox = 0, oy = 0;
    barOrigin(ox, oy);
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // Shifted after scaling, so the origin counts in panel units like the controls.
    cairo_translate(cr, ox, oy);
    const int slot = session->bar.slot;
    for (const Control& c : CONTROLS) {
        if (c.kind != ControlKind::Bar) continue;
        const bool hovered = hover == c.id;
        const int b = c.value;
        if (b == BAR_NAME) {
            // Drawn without a label; its text follows by hand, aligned left and cut to fit.
            button(cr, c.x0, c.y0, c.x1, c.y1, nullptr, hovered, "", 20);
            std::string name = presetName();
            const bool edited = presetEdited();
            // Set once for the measuring in fitted and for text, which uses the font as it finds
            // it.
            font(cr, 19, false);
            // A message takes the name's place until an action clears it.
            if (!session->message.empty()) {
                rgb(cr, AMBER[0], AMBER[1], AMBER[2]);
                text(cr, fitted(cr, session->message, c.x1 - c.x0 - 24).c_str(), c.x0 + 12, c.y1 - 11);
            } else {
                if (name.empty())
                    rgb(cr, 141, 145, 154);
                else
                    rgb(cr, 235, 235, 228);
                if (name.empty()) name = "no preset";
                // 48 leaves a margin of 12 on the left and room for the arrow on the right. The
                // edited mark is added before cutting, so a long name can lose it.
                const std::string shown = fitted(cr, name + (edited ? " *" : ""), c.x1 - c.x0 - 48);
                text(cr, shown.c_str(), c.x0 + 12, c.y1 - 11);
            }
            rgb(cr, AMBER[0], AMBER[1], AMBER[2]);
            text(cr, "\u25be", c.x1 - 12, c.y1 - 11, 1);
            continue;
        }
        const bool lit = (b == BAR_A && slot == 0) || (b == BAR_B && slot == 1);
        // This affects the look alone: barPress does not ask for it, and the actions must cope
        // with having nothing to do.
        bool enabled = true;
        if (b == BAR_UNDO) enabled = session->history.canUndo();
        if (b == BAR_REDO) enabled = session->history.canRedo();
        // In A the current setting can be copied at any time; in B there must be a kept A.
        if (b == BAR_COPY) enabled = slot == 0 || session->slotKept[0];
        button(cr, c.x0, c.y0, c.x1, c.y1, lit ? AMBER : nullptr, hovered, BAR_LABELS[b], 18, enabled);
    }
    cairo_restore(cr);
}

}  // namespace tarnelgui
