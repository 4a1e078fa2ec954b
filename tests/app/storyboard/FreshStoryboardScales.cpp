// Every test of the storyboard starts from the default scales: a zoom that a test makes is remembered as the
// user's preference, which the next storyboard opens with.

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class FreshStoryboardScales : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        platform::prefs().removeObject(SVAppPreferences::shared().defaultStoryboardScale);
        platform::prefs().removeObject(SVAppPreferences::shared().defaultTimelineScale);
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStoryboardScales);
    return true;
}();

} // namespace
