// The program's own saves through the authoring document (Save, which is quick once the package has its
// "Files", autosave, the full save, and a Save that brings no media file but draws the package's previews
// again, and Save As) killed at points spread over them, or starved of disk space: the package is always the old or
// the new version whole, every file its property list names and its previews included (the title
// pictures, thumbnails and previews keep their names from one version to the next), and what a killed
// save left is swept. The autosave elsewhere, killed the same way, leaves the package as it was.

#include "SVAutosaveRecovery.h"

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

INSTANTIATE_TEST_SUITE_P(ProgramSaves, KilledProgramSaveTest,
                         ::testing::Values("save", "autosave", "full", "arrange", "saveAs"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

class FullDiskProgramSaveTest : public ProgramSaveTest {};

TEST_P(FullDiskProgramSaveTest, failsWithTheCauseAndKeepsTheOldVersion)
{
    expectSavesOnAFullDiskFailWithTheCause();
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, FullDiskProgramSaveTest,
                         ::testing::Values("save", "autosave", "arrange", "saveAs"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The copy autosaved elsewhere, killed at points spread over its write: the user's package is never
// touched, and the copy is there whole or not at all; what the killed write left beside it goes with the
// next start.
class KilledAutosaveElsewhereTest : public ProgramSaveTest {
protected:
    static QString copies(const ChildRun &run) { return run.folder + u'/' + SVAutosaveRecovery::folderName; }
    static QStringList copyNames(const ChildRun &run)
    {
        return QDir(copies(run)).entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_P(KilledAutosaveElsewhereTest, leavesThePackageAndNoCopyOrTheWholeCopy)
{
    const ChildRun reference = runOne(0);
    ASSERT_EQ(reference.exitCode, 0) << reference.describe();
    ASSERT_GT(reference.operations, 0);
    const QStringList names = copyNames(reference);
    ASSERT_EQ(names.size(), 1) << reference.describe();
    const Version copy = versionAt(reference, SVAutosaveRecovery::folderName + u'/' + names.front());
    EXPECT_EQ(copy.slides, 2) << copy;
    EXPECT_EQ(copy.titles, QStringList{QStringLiteral("After the edit")});
    EXPECT_EQ(versionAt(reference, packageName), old());

    const std::vector<ChildRun> batch = runKilledAtSpreadPoints(reference);
    for (const ChildRun &run : batch) {
        SCOPED_TRACE(run.describe());
        EXPECT_TRUE(run.killed || run.exitCode == 0);
        EXPECT_EQ(versionAt(run, packageName), old());
        const QStringList left = copyNames(run);
        EXPECT_TRUE(left.isEmpty() || left == names) << left.join(u',').toStdString();
        if (!left.isEmpty()) {
            EXPECT_EQ(versionAt(run, SVAutosaveRecovery::folderName + u'/' + left.front()), copy);
        }
        sweepSaveLeftoversAfterAWhile(run);
        SVAutosaveRecovery::setFolder(copies(run));
        EXPECT_EQ(SVAutosaveRecovery::claimAbandonedCopies().size(), size_t(left.size()));
        SVAutosaveRecovery::setFolder(std::nullopt);
        EXPECT_EQ(QDir(copies(run)).entryList({QStringLiteral(".*.saving-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, KilledAutosaveElsewhereTest, ::testing::Values("elsewhere"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace interruptedsave
