// A save on a full disk fails, names the cause and keeps the old version, for every kind of save; a Save As
// that is killed or fails leaves no half-written package under the new name.

#include "InterruptedSaveFixture.h"

namespace interruptedsave {
namespace {

class FullDiskSaveTest : public InterruptedSaveTest {};

TEST_P(FullDiskSaveTest, failsWithTheCauseAndKeepsTheOldVersion)
{
    expectSavesOnAFullDiskFailWithTheCause();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfSave, FullDiskSaveTest, ::testing::Values("quick", "full", "autosave", "saveAs"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

class KilledSaveAsTest : public InterruptedSaveTest {};

TEST_P(KilledSaveAsTest, leavesTheOldPackageAndAWholeNewOneOrNone)
{
    expectEveryKilledSaveLeavesOneWholeVersion();
}

INSTANTIATE_TEST_SUITE_P(SaveAs, KilledSaveAsTest, ::testing::Values("saveAs"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace interruptedsave
