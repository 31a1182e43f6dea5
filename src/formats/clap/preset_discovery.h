#pragma once
#include "abi/clap_presets_abi.h"

// [thread-safe] The factory clap_entry hands out for the preset discovery ids.
extern const clap_preset_discovery_factory_t PRESET_DISCOVERY_FACTORY;
