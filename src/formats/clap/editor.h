#pragma once

#include "plugin.h"

// [main-thread, guiMutex held] Destroys the editor: its surfaces, its window, the object.
void editorTeardown(Plugin& p);
// [main-thread, guiMutex held] Closes the instance's display connection (at destruction).
void displayClose(Plugin& p);
