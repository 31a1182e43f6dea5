/*
 * Holds the factory presets as constant data and answers lookups on it. An entry, found by key or
 * taken from PRESETS, goes to presetValue with one parameter id at a time, and the caller need not
 * know whether the value comes from the entry, from its design array or from the parameter table
 * PD. Group and short name are both cut from the one name string, so the text before the separator
 * is the only record of the grouping. The functions keep no state and can be called in any order.
 */
#include "presets.h"

#include <cstring>

#include "param_table.h"

namespace {

// The values stand in parameter id order from P_MATERIAL on, because presetValue indexes them by
// id - P_MATERIAL; a parameter added inside that range needs a value at the same place in every
// one of these arrays. An array left one value short still compiles, with zero as its last entry.
// The first value picks the metal: 1 here, 0 for the steel plates, 2 for brass, 3 for gold.
const double SMALL_ALUMINIUM[DESIGN_VALUES] = {1, 0.6, 0.4, 1.5, 300, 0.37, 0.41, 0.21, 0.7, 0.79, 0.33, 85};
const double BIG_STEEL[DESIGN_VALUES] = {0, 3.0, 2.0, 0.5, 700, 0.52, 0.53, 0.3, 0.62, 0.74, 0.38, 20};
// Thickness is in millimetres but length and width are in metres: 0.02 is the 20 um of the
// description, on a foil of 0.6 m by 0.4 m.
const double GOLD_FOIL[DESIGN_VALUES] = {3, 0.6, 0.4, 0.02, 150, 0.48, 0.55, 0.27, 0.64, 0.71, 0.36, 70};
const double TIGHT_BRASS[DESIGN_VALUES] = {2, 1.0, 0.7, 1.0, 4000, 0.52, 0.53, 0.3, 0.62, 0.74, 0.38, 60};
const double STEEL_RIBBON[DESIGN_VALUES] = {0, 3.0, 0.25, 0.3, 400, 0.11, 0.5, 0.47, 0.3, 0.86, 0.7, 55};
const double HEAVY_SLAB[DESIGN_VALUES] = {0, 1.2, 0.8, 2.0, 0, 0.52, 0.53, 0.3, 0.62, 0.74, 0.38, 40};

}  // namespace

// Each name starts with its group, so that a host listing presets by name keeps the
// classic plate's together and the designed plates after them.
const FactoryPreset PRESETS[PRESET_COUNT] = {
    {"Classic: Vocal Plate", "vocal-plate", 2.2, 2, 30.0,
     "a bright lead-vocal plate: the 200 Hz cut keeps chest resonance out of the reverb, 30 ms lets the words "
     "through before it", nullptr},
    {"Classic: Snare Plate", "snare-plate", 1.2, 1, 8.0,
     "a short, tight plate for snare and claps: it blooms and is gone before the next hit", nullptr},
    {"Classic: Long Ambient Plate", "long-ambient-plate", 3.8, 0, 40.0,
     "the damper fully open, the whole low end kept: long washes for pads, strings and ambient parts", nullptr},
    {"Classic: Dark Plate", "dark-plate", 3.0, 0, 0.0,
     "a long plate with its full low end and no pre-delay: a warm bed for ballads and slow parts", nullptr},
    {"Classic: Slap Plate", "slap-plate", 1.0, 2, 90.0,
     "the shortest decay behind a 90 ms pre-delay: a slap-like echo with plate colour for rockabilly vocals "
     "and guitars", nullptr},
    {"Classic: Drum Bus Plate", "drum-bus-plate", 1.5, 3, 5.0,
     "a medium plate for a whole kit or drum bus: the 400 Hz cut keeps kick and toms dry", nullptr},
    {"Classic: Piano Plate", "piano-plate", 2.6, 1, 20.0,
     "a medium-long plate for piano and keys: only rumble cut, so the left hand still sounds", nullptr},
    {"Classic: Guitar Plate", "guitar-plate", 1.8, 2, 45.0,
     "a medium plate for guitars: 45 ms keeps the pick attack dry, the 200 Hz cut keeps the mix clear", nullptr},
    // Designed plates: material, length, width, thickness (mm), tension, driver x, y,
    // left pickup x, y, right pickup x, y, brightness (%).
    {"Designed: Small Bright Aluminium", "small-bright-aluminium", 2.0, 1, 10.0,
     "a small aluminium plate 1.5 mm thick: few, widely spaced modes and a glassy top; the metal's own heat "
     "flow holds it below two and a half seconds",
     SMALL_ALUMINIUM},
    {"Designed: Big Dark Steel Sheet", "big-dark-steel-sheet", 3.5, 0, 20.0,
     "a steel sheet of 3 m by 2 m, dulled at the top: a huge, dense, dark wash for pads and slow mixes",
     BIG_STEEL},
    {"Designed: Gold Foil", "gold-foil", 2.5, 1, 15.0,
     "gold foil 20 um thick, small and stretched: a fine, silky, very dense plate with a soft attack",
     GOLD_FOIL},
    {"Designed: Tight Brass", "tight-brass", 1.4, 2, 5.0,
     "a brass plate stretched hard: short and bright, a ringing metallic snap for drums and percussion",
     TIGHT_BRASS},
    {"Designed: Steel Ribbon", "steel-ribbon", 3.0, 1, 25.0,
     "a long, narrow strip of thin steel: its modes bunch into a shimmering, slightly flanged tail",
     STEEL_RIBBON},
    {"Designed: Heavy Slab", "heavy-slab", 1.8, 2, 0.0,
     "a small slab of 2 mm steel without tension: sparse modes that ring like struck metal",
     HEAVY_SLAB},
};

// Keys must match exactly, case included, and the first match in table order wins, so keys have to
// stay unique. The result points into PRESETS and is valid for the whole run.
const FactoryPreset* findPreset(const char* key) {
    if (!key) return nullptr;
    for (const FactoryPreset& p : PRESETS)
        if (std::strcmp(p.key, key) == 0) return &p;
    return nullptr;
}

double presetValue(const FactoryPreset& preset, int id) {
    switch (id) {
        case P_DECAY: return preset.decay;
        case P_BASS: return preset.bassCut;
        case P_PREDELAY: return preset.preDelay;
        // P_MATERIAL reads design entry 0 and P_BRIGHTNESS entry DESIGN_VALUES - 1. Other ids that
        // get here give their row's default; PD is indexed unchecked, so id must be one of its
        // rows.
        default:
            return preset.design && id >= P_MATERIAL && id < P_MATERIAL + DESIGN_VALUES ? preset.design[id - P_MATERIAL]
                                                                                       : PD[id].def;
    }
}

std::string presetGroup(const FactoryPreset& preset) {
    // In "Classic: Vocal Plate" the separator is at offset 7, which gives "Classic"; a name
    // without one has an empty group.
    const char* colon = std::strstr(preset.name, ": ");
    return colon ? std::string(preset.name, size_t(colon - preset.name)) : std::string();
}

std::string presetShortName(const FactoryPreset& preset) {
    const char* colon = std::strstr(preset.name, ": ");
    // The 2 steps over the colon and the space.
    return colon ? std::string(colon + 2) : std::string(preset.name);
}
