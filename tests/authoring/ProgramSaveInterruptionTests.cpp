// The program's own saves through the authoring document (Save, which is quick once the package has its
// "Files", autosave and the full save) killed at points spread over them, or starved of disk space: the
// package is always the old or the new version whole, every file its property list names included (the
// title pictures, thumbnails and previews keep their names from one version to the next), and what a
// killed save left is swept.

#include "core/document/InterruptedSaveFixture.h"

namespace interruptedsave {
namespace {

class ProgramSaveTest : public InterruptedSaveTest {
protected:
    QString childName() const override { return QStringLiteral("authoring_save_child"); }
};

class KilledProgramSaveTest : public ProgramSaveTest {};

TEST_P(KilledProgramSaveTest, leavesTheOldOrTheNewVersionWhole)
{
    expectEveryKilledSaveLeavesOneWholeVersion();
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, KilledProgramSaveTest, ::testing::Values("save", "autosave", "full"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

class FullDiskProgramSaveTest : public ProgramSaveTest {};

TEST_P(FullDiskProgramSaveTest, failsWithTheCauseAndKeepsTheOldVersion)
{
    expectSavesOnAFullDiskFailWithTheCause();
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, FullDiskProgramSaveTest, ::testing::Values("save", "autosave"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace interruptedsave
