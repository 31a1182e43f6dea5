#include "editor_model.h"

#include "gui.h"
#include "param_table.h"
#include "value_menu.h"

namespace tarnelgui {

std::vector<MenuEntry> EditorModel::menuEntries(int) const {
    std::vector<MenuEntry> entries;
    for (int a = 1; a <= VALUE_ACTION_COUNT; ++a) entries.push_back({valueActionLabel(a), valueActionEnabled(a), a});
    return entries;
}

bool EditorModel::menuAction(int param, int action) {
    if (!offers(param)) return false;
    double v = 0;
    if (!valueAction(action, param, value(param), v)) return action == COPY_VALUE;
    gesture(param, true);
    setValue(param, v);
    gesture(param, false);
    return true;
}

void bindModel(Gui& g, EditorModel& model) {
    EditorModel* m = &model;
    g.getValue = [m](int i) { return m->value(i); };
    g.setValue = [m](int i, double v) { m->setValue(i, v); };
    g.statusLine = [m] { return m->statusLine(); };
    g.gesture = [m](int i, bool begin) { m->gesture(i, begin); };
    g.studioInput = model.finerInput();
    if (!g.studioInput) return;
    g.getModulated = [m](int i) { return m->modulated(i); };
    g.indication = [m](int i) { return m->indication(i); };
    g.hostMenu = [m](int i, int x, int y) { return m->hostMenu(i, x, y); };
    g.menuEntries = [m](int i) { return m->menuEntries(i); };
    g.parseText = [m](int i, const std::string& text, double& v) { return m->parseText(i, text, v); };
    g.preDelayHeard = [m] { return m->preDelayHeard(); };
    g.paramCount = 0;
    while (g.paramCount < ALL_PARAMS && model.offers(g.paramCount)) ++g.paramCount;
    // Every edit the editor makes is noted for undo (but not the ones undo makes). The
    // history outlives the editor's window: a gesture the last one left open ends here.
    g.session = &model.session;
    g.session->history.settle();
    EditHistory* history = &model.session.history;
    Gui* gui = &g;
    g.setValue = [m, gui, history](int i, double v) {
        const double before = m->value(i);
        m->setValue(i, v);
        if (!gui->replaying) history->changed(i, before, m->value(i));
    };
    g.gesture = [m, gui, history](int i, bool begin) {
        if (!gui->replaying) history->gesture(i, begin);
        m->gesture(i, begin);
    };
    g.menuAction = [m, history](int i, int action) {
        const double before = m->value(i);
        m->menuAction(i, action);
        history->changed(i, before, m->value(i));
    };
}

}  // namespace tarnelgui
