#pragma once

#include <string>

#include "plugin_host.h"

// Draws the editor's frame for the plug-in's current parameter values into a PNG of the
// editor's default width, through the editor's own drawing code and without an X server:
// the reverb panel, or Studio's plate view.
void writeSnapshot(PluginHost& host, const std::string& path, int view = 0);
