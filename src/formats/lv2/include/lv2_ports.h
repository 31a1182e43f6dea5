#pragma once

// The LV2 editions' identifiers and port numbers, as their Turtle descriptions state them.
#include <cstdint>
#include <cstring>

#include "param_table.h"

// Hosts store these in their sessions: they never change.
inline constexpr char TARNEL_LV2_URI[] = "https://orbwell.com/plugins/tarnel9";
inline constexpr char TARNEL_LV2_UI_URI[] = "https://orbwell.com/plugins/tarnel9#ui";
// The mono-in edition: one audio input, the same outputs and controls.
inline constexpr char TARNEL_LV2_MONO_URI[] = "https://orbwell.com/plugins/tarnel9-mono";
inline constexpr char TARNEL_LV2_MONO_UI_URI[] = "https://orbwell.com/plugins/tarnel9-mono#ui";
// The Studio editions: the same ports, then the plate's design.
inline constexpr char TARNEL_LV2_STUDIO_URI[] = "https://orbwell.com/plugins/tarnel9-studio";
inline constexpr char TARNEL_LV2_STUDIO_UI_URI[] = "https://orbwell.com/plugins/tarnel9-studio#ui";
inline constexpr char TARNEL_LV2_STUDIO_MONO_URI[] = "https://orbwell.com/plugins/tarnel9-studio-mono";
inline constexpr char TARNEL_LV2_STUDIO_MONO_UI_URI[] = "https://orbwell.com/plugins/tarnel9-studio-mono#ui";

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
    PORT_COUNT = 15,      // the classic editions' ports
    PORT_PLATE0 = 15,     // Studio's: its parameters after Tarnel 9's, from 5 on in order
    // Studio's last: the host's transport (an atom sequence of time:Position), for the
    // pre-delay in note values.
    PORT_TIME = PORT_PLATE0 + uint32_t(ALL_PARAMS - PARAM_COUNT),
    STUDIO_PORT_COUNT = PORT_TIME + 1,
};

// The port of a parameter, by its id: Tarnel 9's parameters after the audio ports, every
// other after the status ports, in the parameter table's order. Each port's symbol is the
// table's.
inline constexpr uint32_t paramPort(int id) {
    return id < PARAM_COUNT ? PORT_PARAM0 + uint32_t(id) : PORT_PLATE0 + uint32_t(id - PARAM_COUNT);
}

// The parameter a port sets, by its stereo-in number; -1 for any other port.
inline constexpr int paramOfPort(uint32_t port) {
    if (port >= PORT_PARAM0 && port < PORT_PARAM0 + PARAM_COUNT) return int(port - PORT_PARAM0);
    if (port >= PORT_PLATE0 && port < PORT_PLATE0 + uint32_t(ALL_PARAMS - PARAM_COUNT))
        return PARAM_COUNT + int(port - PORT_PLATE0);
    return -1;
}

// An edition's port numbers. The code names every port by its number in the stereo-in
// edition (above); the mono-in edition has no PORT_IN_R, and each port after it is one
// lower.
struct PortLayout {
    bool monoIn;
    bool studio;

    uint32_t count() const { return (studio ? STUDIO_PORT_COUNT : PORT_COUNT) - (monoIn ? 1 : 0); }
    const ParamSet& params() const { return studio ? STUDIO_PARAMS : CLASSIC_PARAMS; }
    int paramCount() const { return params().count; }
    // The edition's number for a port; PORT_IN_R of the mono-in edition: none (count()).
    uint32_t index(uint32_t stereo) const {
        if (!monoIn || stereo == PORT_IN_L) return stereo;
        return stereo == PORT_IN_R ? count() : stereo - 1;
    }
    // The stereo-in number of the edition's port `index` (beyond count(): STUDIO_PORT_COUNT).
    uint32_t stereo(uint32_t index) const {
        if (index >= count()) return STUDIO_PORT_COUNT;
        return monoIn && index > PORT_IN_L ? index + 1 : index;
    }
};

inline constexpr PortLayout STEREO_IN{false, false}, MONO_IN{true, false};
inline constexpr PortLayout STUDIO_STEREO_IN{false, true}, STUDIO_MONO_IN{true, true};

// The layout of the edition a plug-in or editor URI names (its "#ui" suffix aside).
inline PortLayout layoutOf(const char* uri) {
    auto names = [uri](const char* plugin) {
        const size_t n = std::strlen(plugin);
        return uri && std::strncmp(uri, plugin, n) == 0 && (uri[n] == 0 || uri[n] == '#');
    };
    if (names(TARNEL_LV2_STUDIO_MONO_URI)) return STUDIO_MONO_IN;
    if (names(TARNEL_LV2_STUDIO_URI)) return STUDIO_STEREO_IN;
    if (names(TARNEL_LV2_MONO_URI)) return MONO_IN;
    return STEREO_IN;
}

// Every edition of the bundle: what its description file is called and what hosts list.
struct Lv2Edition {
    const char* uri;
    const char* uiUri;
    const char* name;
    const char* file;
    PortLayout layout;
};
inline constexpr Lv2Edition LV2_EDITIONS[] = {
    {TARNEL_LV2_URI, TARNEL_LV2_UI_URI, "Tarnel 9 (after Vantor 9 plate reverb)", "tarnel9.ttl", STEREO_IN},
    {TARNEL_LV2_MONO_URI, TARNEL_LV2_MONO_UI_URI, "Tarnel 9 (after Vantor 9 plate reverb) (mono in)",
     "tarnel9-mono.ttl", MONO_IN},
    {TARNEL_LV2_STUDIO_URI, TARNEL_LV2_STUDIO_UI_URI, "Tarnel 9 Studio", "tarnel9-studio.ttl", STUDIO_STEREO_IN},
    {TARNEL_LV2_STUDIO_MONO_URI, TARNEL_LV2_STUDIO_MONO_UI_URI, "Tarnel 9 Studio (mono in)",
     "tarnel9-studio-mono.ttl", STUDIO_MONO_IN},
};
