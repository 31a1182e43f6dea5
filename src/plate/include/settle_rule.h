#pragma once

// When a moving decay or plate is answered with a new response. Times are ticks of
// whichever clock the owner counts in: microseconds of wall time while playing live,
// samples of audio while rendering offline, so one rule serves both.
#include <cstdint>

namespace tarnel {

class SettleRule {
public:
    enum class Policy {
        // Every change restarts the wait: a value is answered once it has rested `quiet`.
        // A value that keeps moving is not answered until it stops.
        RestartEachChange,
        // A value that rests `quiet` is answered as above; a burst of changes is answered
        // `quiet` after its first change with the value current then (as soon as a lone
        // change), and while changes keep coming, `burst` after each answer.
        Bounded,
    };

    SettleRule(Policy policy, int64_t quiet, int64_t burst) : policy_(policy), quiet_(quiet), burst_(burst) {}

    // The value looked at `now`; `moved`: it differs from the one seen before, a change
    // made at `at`. A time that cannot be this change's (in the future, before the last
    // move, or longer ago than a rest) counts as `now`.
    void seen(int64_t now, bool moved, int64_t at) {
        if (!moved || at > now || at < now - quiet_ || (open_ && at < lastMove_)) at = now;
        if (!open_) {
            open_ = true;
            answeredInBurst_ = false;
            burstStart_ = lastMove_ = at;
        } else if (moved) {
            lastMove_ = at;
        }
    }
    // Whether the value had rested `quiet` before `now`: nothing open, or no move since.
    bool restedAt(int64_t now) const { return !open_ || now - lastMove_ >= quiet_; }
    // Ticks to wait before the value seen may be answered; 0: answer it now.
    int64_t wait(int64_t now) const {
        if (!open_) return 0;
        int64_t w = quiet_ - (now - lastMove_);
        const int64_t bound = answeredInBurst_ ? burst_ : quiet_;
        if (policy_ == Policy::Bounded && bound - (now - burstStart_) < w) w = bound - (now - burstStart_);
        return w > 0 ? w : 0;
    }
    // An answer started at `now`: further changes are a burst counted from here.
    void answered(int64_t now) {
        burstStart_ = lastMove_ = now;
        answeredInBurst_ = true;
    }
    // Nothing waits to be answered at `now`: once the value has rested `quiet`, the next
    // change opens a new burst (until then a change goes on with the burst under way).
    void rested(int64_t now) {
        if (open_ && now - lastMove_ >= quiet_) open_ = false;
    }

private:
    Policy policy_;
    int64_t quiet_, burst_;
    bool open_ = false;
    bool answeredInBurst_ = false;  // the burst under way has had its first answer
    int64_t burstStart_ = 0, lastMove_ = 0;
};

}  // namespace tarnel
