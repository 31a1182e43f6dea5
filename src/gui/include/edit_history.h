#pragma once

// The editor's own edits, to be undone and redone (Studio): a gesture on a control, or a
// single step outside one (the wheel, a key, a menu entry), is one step from the values
// before it to the values after it, every parameter it moved included (a marker moves two).
// Host automation never passes through the editor, so it is never undone. A preset load
// or an A/B switch is one step too, and takes the preset bar back with it.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarnelgui {

class EditHistory {
public:
    static constexpr size_t DEPTH = 200;  // steps kept; the oldest go first
    using Values = std::vector<std::pair<int, double>>;

    // What the preset bar shows: the preset loaded (empty: none) and the values it set,
    // which tell whether the setting was edited since, and the A/B slot in use.
    struct Bar {
        std::string preset;
        Values presetValues;
        int slot = 0;
    };

    // A gesture begins or ends on `param`; the changes between are one step.
    void gesture(int param, bool begin);
    // A value the editor set, from `before` to `after`.
    void changed(int param, double before, double after);
    // Several values set at once (a preset load, an A/B switch) between begin and end: one
    // step, taking the bar from `before` to `after`.
    void beginStep();
    void endStep(const Bar& before, const Bar& after);
    // A gesture left open (the editor closed mid-drag) ends here.
    void settle();
    // The values that undo (redo) the last step, which moves to the other list, and the bar
    // it takes back (null: the step leaves the bar as it is); false when there is none.
    bool undo(Values& set, const Bar** bar = nullptr);
    bool redo(Values& set, const Bar** bar = nullptr);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

private:
    struct Step {
        Values before, after;
        bool movesBar = false;
        Bar barBefore, barAfter;
    };
    void note(Step& step, int param, double before, double after);
    void push(Step step);
    // The last step of `from` onto `to`: its values before (`back`) or after it.
    bool move(std::vector<Step>& from, std::vector<Step>& to, bool back, Values& set, const Bar** bar);

    std::vector<Step> done_, undone_;
    static constexpr int SEVERAL = 1 << 30;  // open_ while beginStep's step is under way
    int open_ = -1;  // the parameter of the gesture under way
    Step openStep_;
};

}  // namespace tarnelgui
