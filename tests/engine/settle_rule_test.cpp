// When a moving value is answered: the two settle rules, looked at every 10 ms as the
// worker looks, through single changes, bursts and sweeps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "settle_rule.h"

using tarnel::SettleRule;

namespace {

// The answers (time, value) to changes of a value at the given times (the value is the
// change's index), looked at every 10 ms until `end`. A value already answered is at rest.
std::vector<std::pair<int, int>> answers(SettleRule::Policy policy, const std::vector<int>& changes, int end) {
    SettleRule rule(policy, 120, 250);
    std::vector<std::pair<int, int>> out;
    int value = -1, seen = -1, answered = -1;
    size_t next = 0;
    for (int now = 0; now <= end; now += 10) {
        int at = now;
        while (next < changes.size() && changes[next] <= now) at = changes[next], value = int(next++);
        if (value == answered) {
            rule.rested(now);
            continue;
        }
        rule.seen(now, value != seen, at);
        seen = value;
        if (rule.wait(now) > 0) continue;
        rule.answered(now);
        out.emplace_back(now, value);
        answered = value;
    }
    return out;
}

std::vector<int> every50(int from, int to) {
    std::vector<int> t;
    for (int x = from; x <= to; x += 50) t.push_back(x);
    return t;
}

}  // namespace

TEST(SettleRule, answers_by_policy) {
    using P = SettleRule::Policy;
    using A = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        P policy;
        std::vector<int> changes;
        A expect;
    } cases[] = {
        {"a single change rests 120 ms", P::RestartEachChange, {0}, {{120, 0}}},
        {"the same when bounded", P::Bounded, {0}, {{120, 0}}},
        {"two changes 60 ms apart: answered 120 ms after the first", P::Bounded, {0, 60}, {{120, 1}}},
        {"a sweep waits for its end", P::RestartEachChange, every50(0, 1000), {{1120, 20}}},
        {"a bounded sweep: 120 ms after its first change, then every 250 ms", P::Bounded, every50(0, 1000),
         {{120, 2}, {370, 7}, {620, 12}, {870, 17}, {1120, 20}}},
        {"a bounded sweep that stops between steps", P::Bounded, every50(0, 300), {{120, 2}, {370, 6}}},
        {"changes after a rest start a new burst", P::Bounded, {0, 400, 450}, {{120, 0}, {520, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(answers(c.policy, c.changes, 2000), c.expect) << c.name;
}
