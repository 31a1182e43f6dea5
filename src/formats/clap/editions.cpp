// The two editions this adapter builds: their descriptors, extensions and editor.
#include "edition.h"

#include "extensions.h"
#include "plugin.h"
#include "tarnel_version.h"

namespace {

const char* const FEATURES[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_REVERB,
                                CLAP_PLUGIN_FEATURE_STEREO, nullptr};

#define TARNEL_PLATE_TEXT                                                                                         \
    "tensioned steel plate 2 m x 1 m x 0.5 mm, about 23 000 modes up to 18 kHz, thermoelastic and high-frequency " \
    "loss, damper plate (decay 1 to 3.8 s at 500 Hz), bass cut 0 to 3, two pickups (stereo); mix, pre-delay and "  \
    "output added; mono in, stereo out, zero latency"

constexpr clap_plugin_descriptor_t describe(const char* id, const char* name, const char* description) {
    return {TARNEL_CLAP_VERSION, id, name, "Orbwell", "", "", "", TARNEL_VERSION, description, FEATURES};
}

const clap_plugin_descriptor_t CLASSIC_DESC =
    describe(CLASSIC_PLUGIN_ID, "Tarnel 9 (after Vantor 9 plate reverb)",
             "Plate reverb after the Vantor 9 as a physical model: " TARNEL_PLATE_TEXT);

const clap_plugin_descriptor_t STUDIO_DESC =
    describe(STUDIO_PLUGIN_ID, "Tarnel 9 Studio",
             "Tarnel 9's plate reverb with offline-exact exports, factory presets in the host's browser and an "
             "editor for HiDPI screens. A physical model: " TARNEL_PLATE_TEXT);

#undef TARNEL_PLATE_TEXT

// Every extension either library offers: Tarnel 9 answers the first CLASSIC_EXTENSIONS,
// Studio all of them.
const ExtensionEntry EXTENSIONS[] = {
    {CLAP_EXT_GUI, &EXT_GUI},
    {CLAP_EXT_TIMER_SUPPORT, &EXT_TIMER},
    {CLAP_EXT_LATENCY, &EXT_LATENCY},
    {CLAP_EXT_TAIL, &EXT_TAIL},
    {CLAP_EXT_PARAMS, &EXT_PARAMS},
    {CLAP_EXT_AUDIO_PORTS, &EXT_PORTS},
    {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS, &EXT_CAP},
    {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT, &EXT_CAP},
    {CLAP_EXT_STATE, &EXT_STATE},
    // Studio's own from here.
    {CLAP_EXT_RENDER, &EXT_RENDER},
    {CLAP_EXT_PRESET_LOAD, &EXT_PRESET_LOAD},
    {CLAP_EXT_PRESET_LOAD_COMPAT, &EXT_PRESET_LOAD},
    {CLAP_EXT_REMOTE_CONTROLS, &EXT_REMOTE_CONTROLS},
    {CLAP_EXT_REMOTE_CONTROLS_COMPAT, &EXT_REMOTE_CONTROLS},
    {CLAP_EXT_PARAM_INDICATION, &EXT_PARAM_INDICATION},
    {CLAP_EXT_PARAM_INDICATION_COMPAT, &EXT_PARAM_INDICATION},
    {CLAP_EXT_CONTEXT_MENU, &EXT_CONTEXT_MENU},
    {CLAP_EXT_CONTEXT_MENU_COMPAT, &EXT_CONTEXT_MENU},
    {CLAP_EXT_STATE_CONTEXT, &EXT_STATE_CONTEXT},
    {CLAP_EXT_THREAD_POOL, &EXT_THREAD_POOL},
};
constexpr size_t CLASSIC_EXTENSIONS = 9;
constexpr size_t STUDIO_EXTENSIONS = sizeof EXTENSIONS / sizeof EXTENSIONS[0];

}  // namespace

const Edition CLASSIC_EDITION = {
    &CLASSIC_DESC, CLASSIC_PARAMS, EXTENSIONS, CLASSIC_EXTENSIONS,
    /*presetDiscovery*/ false, /*decayTextAsShown*/ false, /*textRefusesNaN*/ false, /*textToValueInRange*/ false,
    /*dashesBeforeActivation*/ false, /*sampleAccurate*/ false, /*finerEditorInput*/ false,
    tarnel::SettleRule::Policy::RestartEachChange, tarnelgui::FIXED_SIZE, /*tailFollowsResponse*/ false,
};

const Edition STUDIO_EDITION = {
    &STUDIO_DESC, STUDIO_PARAMS, EXTENSIONS, STUDIO_EXTENSIONS,
    /*presetDiscovery*/ true, /*decayTextAsShown*/ true, /*textRefusesNaN*/ true, /*textToValueInRange*/ true,
    /*dashesBeforeActivation*/ true, /*sampleAccurate*/ true, /*finerEditorInput*/ true,
    tarnel::SettleRule::Policy::Bounded, tarnelgui::FOLLOWS_HOST, /*tailFollowsResponse*/ true,
};
