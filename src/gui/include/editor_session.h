#pragma once

// What Studio's editor remembers of its instance beyond one window's life (the editor
// model owns it; a CLAP instance keeps it while the host closes and opens the editor): the
// history of its edits, the preset loaded, the A/B slots, and the user's presets as last
// listed.
#include <string>
#include <vector>

#include "edit_history.h"
#include "user_presets.h"

namespace tarnelgui {

struct EditorSession {
    EditHistory history;
    EditHistory::Bar bar;        // the preset loaded and the slot in use
    bool loadMixOutput = false;  // user presets load the mix and output too
    // The two settings A and B: every value of the other slot, and what its bar showed;
    // a slot not yet visited starts as a copy of the one in use.
    EditHistory::Values slotValues[2];
    EditHistory::Bar slotBar[2];
    bool slotKept[2] = {};
    // The presets as the bar walks them, listed when it is first drawn and after each change:
    // the edition's factory presets (indices into PRESETS) and the user's, with what each sets.
    std::vector<int> factory;
    std::vector<EditHistory::Values> factorySets;
    userpresets::Listing user;
    std::vector<EditHistory::Values> userSets;
    bool listed = false;
    std::string message;        // what the last save, rename or delete could not do
};

}  // namespace tarnelgui
