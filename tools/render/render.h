#pragma once

#include "audio_file.h"
#include "plugin_host.h"

// Runs `input` through the plug-in at the input's rate with blocks of `block` frames and
// returns the stereo result, followed by the tail the plug-in reports. `progress`
// draws a bar on standard error.
Audio render(PluginHost& host, const Audio& input, int block, bool progress);
