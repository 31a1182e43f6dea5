#pragma once

#include <cstdint>

namespace tarnelgui {

enum class Edit { Begin, Value, End };

// How the editor's changes are framed for the host: a change inside the parameter's
// open gesture (a drag) is a value alone; any other change (a wheel step, a reset, a
// switch click) is a gesture of its own. `emit(id, Edit)` reports each step.
struct GestureFrame {
    int32_t open = -1;  // the parameter whose gesture is open, -1 none

    template <class Emit>
    void value(int32_t id, Emit emit) {
        const bool alone = id != open;
        if (alone) emit(id, Edit::Begin);
        emit(id, Edit::Value);
        if (alone) emit(id, Edit::End);
    }
    // Opens a gesture (closing one left open) or closes the open one; false when nothing
    // was reported (an end for a gesture that is not open).
    template <class Emit>
    bool gesture(int32_t id, bool begin, Emit emit) {
        if (begin) {
            if (open >= 0) emit(open, Edit::End);
            open = id;
            emit(id, Edit::Begin);
            return true;
        }
        return id == open && close(emit);
    }
    // Closes the open gesture, if any; false when there was none.
    template <class Emit>
    bool close(Emit emit) {
        if (open < 0) return false;
        const int32_t id = open;
        open = -1;
        emit(id, Edit::End);
        return true;
    }
};

}  // namespace tarnelgui
