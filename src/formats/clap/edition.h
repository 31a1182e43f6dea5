#pragma once

// One CLAP adapter, two libraries: Tarnel 9, the classic plate with its five controls,
// and Tarnel 9 Studio, which adds offline-exact exports, factory presets in the host's
// browser and an editor that suits HiDPI screens and follows its host's window. An
// edition is the description of one library; every callback that differs reads it from
// the instance. At the same settings both sound the same.
#include <cstddef>

#include "abi/clap_abi.h"
#include "editor_sizing.h"
#include "param_table.h"
#include "settle_rule.h"

struct ExtensionEntry {
    const char* id;
    const void* table;
};

struct Edition {
    const clap_plugin_descriptor_t* descriptor;
    ParamSet params;  // the parameters it offers
    const ExtensionEntry* extensions;  // what get_extension answers, by id
    size_t extensionCount;
    bool presetDiscovery;   // the entry also hands out the preset-discovery factory
    bool decayTextAsShown;  // the decay text's band figures follow the value as printed, so a text reads back to itself
    bool textRefusesNaN;    // value_to_text answers false for a NaN
    bool textToValueInRange;  // text_to_value refuses a text without a number and holds values in range
    bool dashesBeforeActivation;  // the status line shows "CPU — · — Hz" until the engine runs
    // Parameter events take effect at their sample and the host may modulate values;
    // the core runs in step with the stream, so renders do not depend on block sizes.
    // Otherwise every event of a block takes effect at its start.
    bool sampleAccurate;
    // The editor's finer input: Shift, keys, typed values, the controls' menu, and the
    // host's modulation and indications shown on the knobs.
    bool finerEditorInput;
    // How a moving decay or plate is settled before its new response is made.
    tarnel::SettleRule::Policy settling;
    tarnelgui::SizingPolicy editorSizing;
    // The tail is the response heard (its plates ring for different lengths), and the host
    // is told when it changes; otherwise the fixed 8-second response's.
    bool tailFollowsResponse;
};

extern const Edition CLASSIC_EDITION;  // Tarnel9.clap
extern const Edition STUDIO_EDITION;   // Tarnel9Studio.clap
