// The stage's usual delay from a tick to the screen, which the music keeps step with: frames held up now and
// then leave it alone, a stage that stays slower moves it.

#include "stageview/SVFrameDelayEstimate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Delays = std::vector<std::chrono::milliseconds>;

Delays repeated(const Delays &pattern, int times)
{
    Delays delays;
    for (int i = 0; i < times; ++i)
        delays.insert(delays.end(), pattern.begin(), pattern.end());
    return delays;
}

Delays joined(Delays first, const Delays &then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(FrameDelayEstimate, FollowsTheUsualFrameNotTheOneHeldUp)
{
    struct Case {
        const char *what;
        Delays delays;
        std::chrono::milliseconds expected;
    };
    const Case cases[] = {
        {"none before the first frame", {}, 0ms},
        {"a frame held up too long says nothing", {300ms}, 0ms},
        {"the first frame", {12ms}, 12ms},
        {"one frame in six held up leaves it", repeated({10ms, 10ms, 10ms, 10ms, 10ms, 200ms}, 10), 10ms},
        {"a burst of late frames leaves it", joined(repeated({10ms}, 20), {150ms, 180ms, 120ms, 160ms}), 10ms},
        {"delays that spread evenly give their mean", repeated({8ms, 24ms}, 15), 16ms},
        // A tick's time is its refresh on the display's grid: frames made before it have delays below zero,
        // and a first frame that comes late (it sets everything up) does not stand for them.
        {"frames made before their time", joined({90ms}, repeated({-4ms}, 20)), -4ms},
        {"frames around their time give their mean", repeated({1ms, -3ms}, 15), -1ms},
        {"a frame far ahead of its time says nothing", joined({10ms}, {-300ms}), 10ms},
        {"a stage that stays slower moves it",
         joined(repeated({10ms}, 20), repeated({40ms}, SVFrameDelayEstimate::window * 3 / 4 + 1)), 40ms},
    };
    for (const Case &c : cases) {
        SVFrameDelayEstimate estimate;
        for (const auto delay : c.delays)
            estimate.record(delay);
        EXPECT_EQ(estimate.current(), c.expected) << c.what;
    }
}

// A view just shown draws its first frames late by far more than it usually takes (its surface being made,
// its window placed): the estimate counts as learnt only once those are the quarter it leaves out, and
// then gives the usual delay.
TEST(FrameDelayEstimate, IsLearntOnceTheFirstFramesOfAViewAreOutweighed)
{
    SVFrameDelayEstimate estimate;
    const Delays start{60ms, 25ms, 22ms};
    for (const auto delay : start)
        estimate.record(delay);
    EXPECT_FALSE(estimate.hasLearnt());
    EXPECT_GT(estimate.current(), 25ms) << "the first frames alone make it";
    for (int frame = int(start.size()); frame < SVFrameDelayEstimate::framesToLearn; ++frame) {
        EXPECT_FALSE(estimate.hasLearnt()) << "after " << frame << " frames";
        estimate.record(12ms);
    }
    EXPECT_TRUE(estimate.hasLearnt());
    EXPECT_EQ(estimate.current(), 12ms);
    // Frames held up too long to count are not learnt from.
    SVFrameDelayEstimate held;
    for (int frame = 0; frame < SVFrameDelayEstimate::framesToLearn; ++frame)
        held.record(400ms);
    EXPECT_FALSE(held.hasLearnt());
}

} // namespace
