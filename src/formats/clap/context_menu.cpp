// The clap.context-menu extension: the plug-in's entries for a parameter in the host's
// menu (reset, copy, paste), and the actions they take.
#include "extensions.h"
#include "gui_queue.h"
#include "value_menu.h"

namespace {

bool paramTarget(const Plugin& p, const clap_context_menu_target_t* target) {
    return target && target->kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM && target->id < uint32_t(p.edition->params.count);
}

// [main-thread]
bool cm_populate(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                 const clap_context_menu_builder_t* builder) {
    const Plugin& p = rec(plugin);
    if (!builder || !builder->add_item) return false;
    if (!paramTarget(p, target)) return true;  // nothing of ours beyond a parameter's
    for (int action = 1; action <= VALUE_ACTION_COUNT; ++action) {
        const clap_context_menu_entry_t entry{valueActionLabel(action), valueActionEnabled(action), clap_id(action)};
        if (!builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry)) return false;
    }
    return true;
}

}  // namespace

bool performValueAction(Plugin& p, clap_id id, int action) {
    if (id >= uint32_t(p.edition->params.count)) return false;
    // As the editor's own menu does it: a value stored at once, reported to the host in a
    // gesture; a copy only keeps the value.
    return p.editorModel.menuAction(int(id), action);
}

namespace {

// [main-thread]
bool cm_perform(const clap_plugin_t* plugin, const clap_context_menu_target_t* target, clap_id action) {
    Plugin& p = rec(plugin);
    return paramTarget(p, target) && action >= 1 && action <= VALUE_ACTION_COUNT &&
           performValueAction(p, target->id, int(action));
}

}  // namespace

const clap_plugin_context_menu_t EXT_CONTEXT_MENU = {cm_populate, cm_perform};
