// The editor's view of a CLAP instance.
#include "extensions.h"
#include "gui_queue.h"
#include "host.h"
#include "params.h"
#include "plugin.h"

double ClapEditorModel::value(int param) const { return p_.core.value(param); }

void ClapEditorModel::setValue(int param, double v) { editorSetValue(p_, param, v); }

void ClapEditorModel::gesture(int param, bool begin) { editorGesture(p_, param, begin); }

std::string ClapEditorModel::statusLine() const { return p_.feed.text; }

bool ClapEditorModel::finerInput() const { return p_.edition->finerEditorInput; }

double ClapEditorModel::modulated(int param) const { return p_.core.heardValue(param); }

uint32_t ClapEditorModel::indication(int param) const {
    if (uint32_t(param) >= uint32_t(ALL_PARAMS)) return 0;
    return p_.mappingColour[param] ? p_.mappingColour[param] : p_.automationColour[param];
}

bool ClapEditorModel::hostMenu(int param, int x, int y) {
    const clap_host_context_menu_t* menu = hostContextMenu(p_);
    if (!menu || !menu->can_popup || !menu->popup || !menu->can_popup(p_.host)) return false;
    const clap_context_menu_target_t target{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, clap_id(param)};
    return menu->popup(p_.host, &target, 0, x, y);
}

bool ClapEditorModel::parseText(int param, const std::string& text, double& v) {
    return EXT_PARAMS.text_to_value(&p_.plugin, clap_id(param), text.c_str(), &v);
}

bool ClapEditorModel::offers(int param) const { return uint32_t(param) < uint32_t(p_.edition->params.count); }

double ClapEditorModel::preDelayHeard() const { return 1000 * p_.core.preDelaySeconds(); }
