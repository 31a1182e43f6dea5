#include "plugin.h"
#include "tarnel_version.h"

static const char* const FEATURES[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_REVERB,
                                       CLAP_PLUGIN_FEATURE_STEREO, nullptr};

const clap_plugin_descriptor_t DESC = {
    TARNEL_CLAP_VERSION,
    PLUGIN_ID,
    "Tarnel 9 (after Vantor 9 plate reverb)",
    "Orbwell",
    "",
    "",
    "",
    TARNEL_VERSION,
    "Plate reverb after the Vantor 9 as a physical model: tensioned steel plate 2 m x 1 m x 0.5 mm, "
    "about 23 000 modes up to 18 kHz, thermoelastic and high-frequency loss, damper plate (decay 1 to 3.8 s "
    "at 500 Hz), bass cut 0 to 3, two pickups (stereo); mix, pre-delay and output added; mono in, stereo out, "
    "zero latency",
    FEATURES,
};
