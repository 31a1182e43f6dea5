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
    bool moved = step.movesBar && (step.barBefore.preset != step.barAfter.preset || step.barBefore.slot != step.barAfter.slot);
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

void EditHistory::beginStep() {
    settle();
    open_ = SEVERAL;
    openStep_ = Step{};
}

void EditHistory::endStep(const Bar& before, const Bar& after) {
    if (open_ != SEVERAL) return;
    open_ = -1;
    openStep_.movesBar = true;
    openStep_.barBefore = before;
    openStep_.barAfter = after;
    push(std::move(openStep_));
    openStep_ = Step{};
}

void EditHistory::settle() {
    if (open_ < 0) return;
    open_ = -1;
    push(std::move(openStep_));
    openStep_ = Step{};
}

bool EditHistory::move(std::vector<Step>& from, std::vector<Step>& to, bool back, Values& set, const Bar** bar) {
    if (from.empty() || open_ >= 0) return false;
    set = back ? from.back().before : from.back().after;
    if (bar) *bar = nullptr;
    to.push_back(std::move(from.back()));
    from.pop_back();
    if (bar && to.back().movesBar) *bar = back ? &to.back().barBefore : &to.back().barAfter;
    return true;
}

bool EditHistory::undo(Values& set, const Bar** bar) { return move(done_, undone_, true, set, bar); }

bool EditHistory::redo(Values& set, const Bar** bar) { return move(undone_, done_, false, set, bar); }

}  // namespace tarnelgui
