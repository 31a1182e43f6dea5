#include "preset_apply.h"

#include "instance.h"

void applyPreset(tarnel::Instance& c, const FactoryPreset& preset, const ParamSet& params) {
    for (int id = 0; id < params.count; ++id)
        if (PD[id].setByPresets) c.setValue(id, clampToRow(id, presetValue(preset, id)));
    c.requestResponse();
}
