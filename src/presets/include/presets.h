#pragma once

#include <string>

#include "param_table.h"

// The factory presets, one table for every format. A preset sets the plate (decay, bass
// cut, pre-delay, and in Studio the plate's design) and leaves mix and output as the user
// set them: the same preset then serves a send at 100 % wet and an insert at 20 %.
struct FactoryPreset {
    const char* name;         // what hosts list
    const char* key;          // the CLAP load key and the LV2 preset URI's fragment
    double decay;             // s at 500 Hz
    int bassCut;              // step 0..3
    double preDelay;          // ms
    const char* description;  // what it is for
    // Studio's plate: the values of ids P_MATERIAL .. P_BRIGHTNESS; null: the classic plate.
    const double* design;
};

// A designed preset's plate: the values of ids P_MATERIAL .. P_BRIGHTNESS.
inline constexpr int DESIGN_VALUES = P_BRIGHTNESS - P_MATERIAL + 1;

// The classic plate's presets come first (every edition has them), then the designed
// plates (Studio's).
inline constexpr int CLASSIC_PRESET_COUNT = 8;
inline constexpr int PRESET_COUNT = 14;
extern const FactoryPreset PRESETS[PRESET_COUNT];

// The value a preset gives parameter `id` (one that presets set): its decay, bass cut and
// pre-delay, its plate's design, or the classic plate's value where it has no design.
double presetValue(const FactoryPreset& preset, int id);

// The preset with this load key, or nullptr.
const FactoryPreset* findPreset(const char* key);

// The group a preset is listed under: its name up to ": " ("Classic", "Designed").
std::string presetGroup(const FactoryPreset& preset);
// Its name without the group.
std::string presetShortName(const FactoryPreset& preset);
