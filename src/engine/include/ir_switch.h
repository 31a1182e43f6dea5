#pragma once

// The engine's two response sets and the switch between them: which set is heard, the one
// coming in, and a finished set waiting its turn. Steady: one set heard. Preparing: a new
// set installed in the other slot while the tail tiers bring its output up to date.
// Fading: the crossfade to it. A pending set waits in its own slot whatever the state, and
// is installed once the switch is steady again. The engine's signal path asks the switch
// which sets to run and how to weigh them; it never decides a transition itself.
#include <cmath>
#include <cstdint>

#include "ir_set.h"
#include "plate.h"

namespace tarnel {

struct IrSwitch {
    enum class State { Steady, Preparing, Fading };
    IRSetPtr sets[2];
    bool live[2] = {false, false};
    int32_t active = 0;  // the slot heard (and, while fading, faded out)
    State state = State::Steady;
    int32_t fadeLen = 0, fadePos = 0;
    // What the heard and the incoming set were made for.
    ResponseKey heard{0, {}}, incoming{0, {}};
    // A finished set waiting for the switch to be steady. Once installed, this slot holds
    // the set it replaced, until the owner swaps it out (the audio thread never drops the
    // last reference to a set).
    IRSetPtr pendingSet;
    ResponseKey pendingMade{0, {}};
    bool pending = false;

    bool fading() const { return state == State::Fading; }
    bool preparing() const { return state == State::Preparing; }
    // A new set still to be heard.
    bool busy() const { return pending || state != State::Steady; }
    // Whether slot s is heard this sample: the active one, and the incoming one through the
    // crossfade.
    bool isHeard(int s) const { return live[s] && (s == active || fading()); }
    // Whether slot s runs its tail tiers' work: a heard set, and the incoming one from its
    // install on.
    bool isPrepared(int s) const { return isHeard(s) || (live[s] && preparing()); }
    // What the engine is on its way to: the pending set's, the incoming one's, or the one heard.
    const ResponseKey& destination() const { return pending ? pendingMade : state != State::Steady ? incoming : heard; }

    // Nothing installed, a crossfade of `fadeLength` samples.
    void reset(int32_t fadeLength) {
        sets[0] = sets[1] = pendingSet = nullptr;
        live[0] = live[1] = false;
        pending = false;
        pendingMade.decay = 0;
        active = 0;
        state = State::Steady;
        fadePos = 0;
        fadeLen = fadeLength;
    }
    // A set heard in both slots from the next sample.
    void installBoth(IRSetPtr set, const ResponseKey& made) {
        sets[0] = set;
        sets[1] = std::move(set);
        live[0] = true;
        live[1] = false;
        heard = incoming = made;
    }
    // [audio-thread] The set just exchanged into pendingSet is for `made`.
    void markPending(const ResponseKey& made) {
        pending = true;
        pendingMade = made;
    }
    // [audio-thread] Steady with a pending set: it goes into the slot not heard and the
    // switch prepares it. Answers that slot, or -1 when there is nothing to install now.
    int32_t startPreparing() {
        if (!pending || state != State::Steady) return -1;
        const int32_t g = 1 - active;
        sets[g].swap(pendingSet);  // the replaced set waits in pendingSet for the owner to take away
        pending = false;
        live[g] = true;
        state = State::Preparing;
        fadePos = 0;
        incoming = pendingMade;
        return g;
    }
    // [audio-thread] Over a silent history a pending set replaces the heard one in its own
    // slot at once; a switch under way ends (its set falls silent). Answers whether it did.
    bool installWhileSilent() {
        if (!pending) return false;
        sets[active].swap(pendingSet);
        pending = false;
        live[active] = true;
        live[1 - active] = false;
        state = State::Steady;
        fadePos = 0;
        heard = incoming = pendingMade;
        return true;
    }
    // [audio-thread] The incoming set's tiers play it: the crossfade starts.
    void startFade() { state = State::Fading; }
    // [audio-thread] One sample of the crossfade: the incoming set's weight (a raised
    // cosine), and the switch ends with its last sample.
    double fadeStep() {
        const double g = 0.5 - 0.5 * std::cos(M_PI * fadePos / fadeLen);
        if (++fadePos >= fadeLen) {
            heard = incoming;
            state = State::Steady;
            live[active] = false;
            active = 1 - active;
        }
        return g;
    }
    // [audio-thread] Over a silent history a switch under way ends at once on its incoming set.
    void finishWhileSilent() {
        if (state == State::Steady) return;
        live[active] = false;
        active = 1 - active;
        state = State::Steady;
        fadePos = 0;
        heard = incoming;
    }
};

}  // namespace tarnel
