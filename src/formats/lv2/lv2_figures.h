#pragma once

// The engine's figures as the LV2 editor receives them through the plug-in's output
// ports. A host may show the editor before the plug-in has processed a block, and send
// the ports' untouched values (zeros) meanwhile: those are not figures.
#include <cstdint>

#include "lv2_ports.h"

struct EngineFigures {
    double plateDecay = 0;  // 0: not reported yet
    double load = 0;
    double rate = 0;        // 0: not reported yet
    bool damperMoving = false, idle = false;

    // An output port's value; false for other ports.
    bool take(uint32_t port, double v) {
        switch (port) {
            case PORT_PLATE_DECAY: plateDecay = v > 0 ? v : 0; return true;
            case PORT_DAMPER: damperMoving = v > 0.5; return true;
            case PORT_LOAD: load = v / 100; return true;
            case PORT_IDLE: idle = v > 0.5; return true;
            case PORT_RATE: rate = v > 0 ? v : 0; return true;
            default: return false;
        }
    }
    // The decay the meter and the plate line show: the plate's, or before it is known
    // the decay parameter's.
    double shownPlate(double decayParameter) const { return plateDecay > 0 ? plateDecay : decayParameter; }
};
