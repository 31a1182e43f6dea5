#include "edit_history.h"

#include <algorithm>

namespace tarnelgui {

void EditHistory::note(Step& step, int param, double before, double after) {
    for (size_t i = 0; i < step.after.size(); ++i)
        if (step.after[i].first == param) {
            step.after[i].second = after;  // the first value before, the last after
            return;
        }
    step.before.push_back({param, before});
    step.after.push_back({param, after});
}

void EditHistory::push(Step step) {
    // A step that moved nothing in the end is none.
    bool moved = false;
    for (size_t i = 0; i < step.after.size(); ++i) moved = moved || step.after[i].second != step.before[i].second;
    if (!moved) return;
    done_.push_back(std::move(step));
    if (done_.size() > DEPTH) done_.erase(done_.begin());
    undone_.clear();
}

void EditHistory::gesture(int param, bool begin) {
    if (begin) {
        if (open_ >= 0) return;  // one at a time: the first one frames the step
        open_ = param;
        openStep_ = Step{};
    } else if (param == open_) {
        open_ = -1;
        push(std::move(openStep_));
        openStep_ = Step{};
    }
}

void EditHistory::changed(int param, double before, double after) {
    if (open_ >= 0) {
        note(openStep_, param, before, after);
        return;
    }
    Step step;
    note(step, param, before, after);
    push(std::move(step));
}

bool EditHistory::move(std::vector<Step>& from, std::vector<Step>& to, bool back, Values& set) {
    if (from.empty() || open_ >= 0) return false;
    set = back ? from.back().before : from.back().after;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

bool EditHistory::undo(Values& set) { return move(done_, undone_, true, set); }

bool EditHistory::redo(Values& set) { return move(undone_, done_, false, set); }

}  // namespace tarnelgui
