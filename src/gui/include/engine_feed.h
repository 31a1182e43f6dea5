#pragma once

// The editor's status line and meter as they follow the engine's figures; held by the
// instance, so it names the editor only by reference.
#include <cstdint>
#include <string>

namespace tarnelgui {

struct Gui;

struct EngineFeed {
    std::string key;   // the status text from its first " · " on, as last published
    std::string text;  // the editor's status line
    int32_t tick = 0;  // ticks since `text` was last published

    // One tick (about 30 a second): the status text, the plate's decay, the lamp and
    // the needle's next step towards the decay. A rate of 0: not processing yet.
    void follow(Gui& g, double load, double rate, bool idle, double plateDecay, bool damperMoving);
};

}  // namespace tarnelgui
