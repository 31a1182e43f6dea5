#pragma once

// Finished 48 kHz syntheses shared by the engine tests (each costs a fraction of a second).
#include <map>
#include <memory>

#include "ir_job.h"

namespace enginetest {

inline const tarnel::IRJob& synthesised(double decay) {
    static std::map<double, std::unique_ptr<tarnel::IRJob>> done;
    auto& slot = done[decay];
    if (!slot) {
        slot = std::make_unique<tarnel::IRJob>();
        slot->setup(48000);
        slot->start(decay);
        slot->work(9223372036854775807L);
    }
    return *slot;
}

}  // namespace enginetest
