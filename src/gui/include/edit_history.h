#pragma once

// The editor's own edits, to be undone and redone (Studio): a gesture on a control, or a
// single step outside one (the wheel, a key, a menu entry), is one step from the values
// before it to the values after it, every parameter it moved included (a marker moves two).
// Host automation never passes through the editor, so it is never undone.
#include <cstddef>
#include <utility>
#include <vector>

namespace tarnelgui {

class EditHistory {
public:
    static constexpr size_t DEPTH = 200;  // steps kept; the oldest go first
    using Values = std::vector<std::pair<int, double>>;

    // A gesture begins or ends on `param`; the changes between are one step.
    void gesture(int param, bool begin);
    // A value the editor set, from `before` to `after`.
    void changed(int param, double before, double after);
    // The values that undo (redo) the last step, which moves to the other list; false when
    // there is none.
    bool undo(Values& set);
    bool redo(Values& set);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

private:
    struct Step {
        Values before, after;
    };
    void note(Step& step, int param, double before, double after);
    void push(Step step);
    // The last step of `from` onto `to`: its values before (`back`) or after it.
    bool move(std::vector<Step>& from, std::vector<Step>& to, bool back, Values& set);

    std::vector<Step> done_, undone_;
    int open_ = -1;  // the parameter of the gesture under way
    Step openStep_;
};

}  // namespace tarnelgui
