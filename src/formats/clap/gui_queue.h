#pragma once

#include "plugin.h"

// The editor's side of parameter changes: values are stored at once and reported to
// the host later, as CLAP events, by emit_gui inside process or flush.

// [main-thread] Stores an editor value and queues its report (with a gesture around it
// unless the parameter's gesture is open).
void editorSetValue(Plugin& p, int32_t id, double value);
// [main-thread] Opens or closes the gesture of a parameter.
void editorGesture(Plugin& p, int32_t id, bool begin);
// [main-thread] The editor is going away: closes a gesture left open.
void editorClosed(Plugin& p);

// [audio-thread & main-thread] Hands every queued editor event to the host's list
// (null: the events are dropped).
void emit_gui(Plugin& p, const clap_output_events_t* out);
