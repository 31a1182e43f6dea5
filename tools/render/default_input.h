#pragma once

#include "audio_file.h"

// The built-in test signal: a few percussive hits, then a sustained tone, then silence
// for the tail to ring out in; stereo at `rate`.
Audio defaultInput(double rate);
