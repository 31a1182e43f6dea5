#pragma once

// The LV2 edition's identifiers and port numbers, as its Turtle description states them.
#include <cstdint>

// Hosts store these in their sessions: they never change.
inline constexpr char TARNEL_LV2_URI[] = "https://orbwell.com/plugins/tarnel9";
inline constexpr char TARNEL_LV2_UI_URI[] = "https://orbwell.com/plugins/tarnel9#ui";

enum Lv2Port : uint32_t {
    PORT_IN_L = 0,
    PORT_IN_R = 1,
    PORT_OUT_L = 2,
    PORT_OUT_R = 3,
    PORT_PARAM0 = 4,  // the five parameters, in the parameter table's order
    PORT_PLATE_DECAY = 9,
    PORT_DAMPER = 10,
    PORT_LOAD = 11,
    PORT_IDLE = 12,
    PORT_RATE = 13,
    PORT_FREEWHEEL = 14,  // 1 while the host renders faster than real time (lv2:freeWheeling)
    PORT_COUNT = 15,
};
