#pragma once

#include "wet_tone.h"

namespace tarnel {

// The parameter snapshot handed to the engine with every block, in normalised form:
// decay (0..1 over 1..3.8 s), mix (0..1), output (0..1 over -24..+24 dB),
// pre-delay (sqrt of the fraction of 200 ms), bass cut (step 0..3), and the tilt of the
// wet output's highs in dB (0: none).
struct Setting {
    // The engine hears the decay through the response it is given, not from here; the
    // field stays so that the snapshot holds every parameter the instance turns into it.
    double decay;
    double mix;
    double output;
    double preDelay;
    double bassCut;
    double tiltDb = 0;
    // Studio's shaping of the reverb (neutral: left out) and a pre-delay in seconds that
    // replaces the one above when not negative (a note value at the host's tempo).
    WetToneSettings tone{};
    double preDelaySeconds = -1;
};

}  // namespace tarnel
