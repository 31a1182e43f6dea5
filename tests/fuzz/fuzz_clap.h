#pragma once

// What every CLAP fuzz target shares: both built libraries, loaded once as a host loads
// them, and the checks that hold after any call.
#include <cmath>

#include "fuzz_input.h"
#include "test_host.h"

namespace fuzz {

// Tarnel 9 or Studio, as the input's byte says; each library is loaded once per process.
inline testhost::Library& library(bool studio) {
    static testhost::Library classic(testhost::CLASSIC_PATH);
    static testhost::Library withStudio(testhost::STUDIO_PATH);
    return studio ? withStudio : classic;
}

// Every parameter the instance has: its value finite and within its range.
inline void checkValues(const testhost::Instance& inst) {
    const clap_plugin_params_t* params = inst.params();
    for (uint32_t i = 0; i < params->count(inst.plugin); ++i) {
        clap_param_info_t info;
        check(params->get_info(inst.plugin, i, &info), "a parameter without info");
        double v = NAN;
        check(params->get_value(inst.plugin, info.id, &v), "a parameter without a value");
        check(std::isfinite(v) && v >= info.min_value && v <= info.max_value, "a value out of its range");
    }
}

// The instance's state text, saved through the state extension.
inline std::string saveState(const testhost::Instance& inst) {
    testhost::OutStream out;
    check(inst.state()->save(inst.plugin, &out.stream), "state save failed");
    return out.data;
}

}  // namespace fuzz
