#pragma once

#include "plugin.h"

extern const clap_plugin_gui_t EXT_GUI;
extern const clap_plugin_timer_support_t EXT_TIMER;

// [main-thread, guiMutex held] Destroys the editor: its surfaces, its window, the object.
void editorTeardown(Plugin& p);
// [main-thread, guiMutex held] Closes the instance's display connection (at destruction).
void displayClose(Plugin& p);
