// A save killed at any of its file operations leaves the old or the new version of the package whole,
// and the killed session's working folder to the next start's sweep.

#include "InterruptedSaveFixture.h"

namespace interruptedsave {
namespace {

class KilledSaveTest : public InterruptedSaveTest {};

TEST_P(KilledSaveTest, leavesTheOldOrTheNewVersionWhole)
{
    expectEveryKilledSaveLeavesOneWholeVersion();
}

INSTANTIATE_TEST_SUITE_P(SavesInPlace, KilledSaveTest, ::testing::Values("quick", "full", "autosave"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace interruptedsave
