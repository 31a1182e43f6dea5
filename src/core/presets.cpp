#include "presets.h"

#include <cstring>

#include "core.h"
#include "param_table.h"

const FactoryPreset PRESETS[PRESET_COUNT] = {
    {"Vocal Plate", "vocal-plate", 2.2, 2, 30.0,
     "a bright lead-vocal plate: the 200 Hz cut keeps chest resonance out of the reverb, 30 ms lets the words "
     "through before it"},
    {"Snare Plate", "snare-plate", 1.2, 1, 8.0,
     "a short, tight plate for snare and claps: it blooms and is gone before the next hit"},
    {"Long Ambient Plate", "long-ambient-plate", 3.8, 0, 40.0,
     "the damper fully open, the whole low end kept: long washes for pads, strings and ambient parts"},
    {"Dark Plate", "dark-plate", 3.0, 0, 0.0,
     "a long plate with its full low end and no pre-delay: a warm bed for ballads and slow parts"},
    {"Slap Plate", "slap-plate", 1.0, 2, 90.0,
     "the shortest decay behind a 90 ms pre-delay: a slap-like echo with plate colour for rockabilly vocals "
     "and guitars"},
    {"Drum Bus Plate", "drum-bus-plate", 1.5, 3, 5.0,
     "a medium plate for a whole kit or drum bus: the 400 Hz cut keeps kick and toms dry"},
    {"Piano Plate", "piano-plate", 2.6, 1, 20.0,
     "a medium-long plate for piano and keys: only rumble cut, so the left hand still sounds"},
    {"Guitar Plate", "guitar-plate", 1.8, 2, 45.0,
     "a medium plate for guitars: 45 ms keeps the pick attack dry, the 200 Hz cut keeps the mix clear"},
};

const FactoryPreset* findPreset(const char* key) {
    if (!key) return nullptr;
    for (const FactoryPreset& p : PRESETS)
        if (std::strcmp(p.key, key) == 0) return &p;
    return nullptr;
}

void applyPreset(Core& c, const FactoryPreset& preset) {
    const struct {
        int id;
        double value;
    } plate[] = {{P_DECAY, preset.decay}, {P_BASS, double(preset.bassCut)}, {P_PREDELAY, preset.preDelay}};
    for (const auto& [id, value] : plate) c.values[id].exchange(clampToRow(id, value));
    c.paramsChanged.exchange(true);
    coreRequestResponse(c);
}
