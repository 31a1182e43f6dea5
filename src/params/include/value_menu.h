#pragma once

// A control's own menu, the same in every editor and in a host's context menu: reset the
// value to its default, copy it, paste a copied one. The copied value is the process's,
// so it can go from one instance to another.

enum ValueAction { RESET_TO_DEFAULT = 1, COPY_VALUE = 2, PASTE_VALUE = 3 };
inline constexpr int VALUE_ACTION_COUNT = 3;

// The entry's text, by action ("Reset to default", ...).
const char* valueActionLabel(int action);
// Whether the entry can be chosen now: a paste needs a copied value.
bool valueActionEnabled(int action);
// Carries out an action on parameter `id` holding `current`: a copy keeps it and answers
// false; a reset or a paste answers true with the value to set in `out` (a pasted value
// held in the parameter's range). False, with nothing done, for an unknown action or id.
bool valueAction(int action, int id, double current, double& out);
