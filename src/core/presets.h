#pragma once

// The factory presets, one table for every format. A preset sets the plate (decay, bass
// cut, pre-delay) and leaves mix and output as the user set them: the same preset then
// serves a send at 100 % wet and an insert at 20 %.
struct FactoryPreset {
    const char* name;         // what hosts list
    const char* key;          // the CLAP load key and the LV2 preset URI's fragment
    double decay;             // s at 500 Hz
    int bassCut;              // step 0..3
    double preDelay;          // ms
    const char* description;  // what it is for
};

inline constexpr int PRESET_COUNT = 8;
extern const FactoryPreset PRESETS[PRESET_COUNT];

// The preset with this load key, or nullptr.
const FactoryPreset* findPreset(const char* key);

struct Core;
// [main-thread] Sets the preset's three values as an edit would; the decay goes to the
// worker like any other change. Mix and output are left alone.
void applyPreset(Core& c, const FactoryPreset& preset);
