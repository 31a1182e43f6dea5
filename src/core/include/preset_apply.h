#pragma once

#include "presets.h"

namespace tarnel {
class Instance;
}
// [main-thread] Sets the preset's values as an edit would: decay, bass cut and pre-delay,
// and the plate's design where the edition's `params` have it (the classic plate for a preset
// without one). The response goes to the worker like any other change. Mix and output
// are left alone.
void applyPreset(tarnel::Instance& c, const FactoryPreset& preset, const ParamSet& params = CLASSIC_PARAMS);
