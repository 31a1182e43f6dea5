#pragma once

#include <vector>

#include "audio_file.h"
#include "options.h"
#include "plugin_host.h"

// Runs `input` through the plug-in at the input's rate with blocks of `block` frames and
// returns the stereo result, followed by the tail the plug-in reports. The plug-in renders
// offline, so the result is the same every time. Each change is sent as a parameter event
// at its own sample: a block ends there, or with `eventsInBlock` the event goes inside the
// block that holds it, at its offset. `progress` draws a bar on standard error. A `tempo`
// (beats per minute) goes with every block as the host's transport.
Audio render(PluginHost& host, const Audio& input, int block, bool progress,
             const std::vector<ParamChange>& changes = {}, bool eventsInBlock = false, double tempo = 0);
