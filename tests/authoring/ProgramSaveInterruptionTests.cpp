// The program's own saves through the authoring document (Save, which is quick once the package has its
// "Files", autosave, the full save, and a Save that brings no media file but draws the package's previews
// again, and Save As) killed at points spread over them, or starved of disk space: the package is always the old or
// the new version whole, every file its property list names and its previews included (the title
// pictures, thumbnails and previews keep their names from one version to the next), and what a killed
// save left is swept. The autosave elsewhere, killed or starved the same way, leaves the package as it was
// and its copy whole.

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

// The copy autosaved elsewhere, written again after the edit and killed at points spread over that write,
// or starved of disk space: the user's package is never touched, and the copy is the one before the edit
// or the new one, whole; what the killed write left beside it goes with the next start, and a write on a
// full disk fails with its cause and leaves nothing beside the copy.
class AutosaveElsewhereTest : public ProgramSaveTest {
protected:
    static QString copies(const ChildRun &run) { return run.folder + u'/' + SVAutosaveRecovery::folderName; }
    static QStringList copyNames(const ChildRun &run)
    {
        return QDir(copies(run)).entryList({QStringLiteral("*.svs")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    static QStringList leftBeside(const ChildRun &run)
    {
        return QDir(copies(run)).entryList({QStringLiteral(".*.saving-*")}, QDir::AllEntries | QDir::Hidden);
    }
    Version copyAt(const ChildRun &run) const
    {
        const QStringList names = copyNames(run);
        return names.size() == 1 ? versionAt(run, SVAutosaveRecovery::folderName + u'/' + names.front())
                                 : Version{0, {}, {}, {}, QStringLiteral("copies: ") + names.join(u',')};
    }

    // The copy of the edit, the copy before it (what a write that found no space at all left), and the
    // name of the copy.
    void writeBothCopies()
    {
        reference = runOne(0);
        ASSERT_EQ(reference.exitCode, 0) << reference.describe();
        ASSERT_GT(reference.operations, 0);
        names = copyNames(reference);
        ASSERT_EQ(names.size(), 1) << reference.describe();
        edited = copyAt(reference);
        EXPECT_EQ(edited.slides, 2) << edited;
        EXPECT_EQ(edited.titles, QStringList{QStringLiteral("After the edit")});
        EXPECT_EQ(edited.photos.size(), 2) << edited;
        EXPECT_FALSE(edited.photos.contains(QStringLiteral("missing"))) << edited;
        EXPECT_EQ(versionAt(reference, packageName), old());

        const ChildRun starved = runOne(0, 0);
        ASSERT_EQ(starved.exitCode, 3) << starved.describe();
        EXPECT_TRUE(starved.error.contains(diskFullText)) << starved.error.toStdString();
        EXPECT_EQ(copyNames(starved), names);
        previous = copyAt(starved);
        EXPECT_EQ(previous.slides, 3) << previous;
        EXPECT_EQ(previous.titles, before->titles);
        EXPECT_EQ(previous.photos, before->photos);
        EXPECT_EQ(leftBeside(starved), QStringList());
    }

    ChildRun reference;
    QStringList names;
    Version edited;
    Version previous;
};

class KilledAutosaveElsewhereTest : public AutosaveElsewhereTest {};

TEST_P(KilledAutosaveElsewhereTest, leavesThePackageAndTheOldOrTheNewCopyWhole)
{
    writeBothCopies();
    ASSERT_FALSE(HasFailure());
    const std::vector<ChildRun> batch = runKilledAtSpreadPoints(reference);
    for (const ChildRun &run : batch) {
        SCOPED_TRACE(run.describe());
        EXPECT_TRUE(run.killed || run.exitCode == 0);
        EXPECT_EQ(versionAt(run, packageName), old());
        EXPECT_EQ(copyNames(run), names);
        const Version copy = copyAt(run);
        EXPECT_TRUE(copy == edited || copy == previous) << copy << "\n  the new copy: " << edited;
        sweepSaveLeftoversAfterAWhile(run);
        SVAutosaveRecovery::setFolder(copies(run));
        EXPECT_EQ(SVAutosaveRecovery::claimAbandonedCopies().size(), size_t(1));
        SVAutosaveRecovery::setFolder(std::nullopt);
        EXPECT_EQ(leftBeside(run), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, KilledAutosaveElsewhereTest, ::testing::Values("elsewhere"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

class FullDiskAutosaveElsewhereTest : public AutosaveElsewhereTest {};

TEST_P(FullDiskAutosaveElsewhereTest, failsWithTheCauseAndKeepsTheOldCopy)
{
    writeBothCopies();
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(reference.bytes, 0);
    const std::vector<ChildRun> batch = runStarvedAtSpreadBudgets(reference);
    for (const ChildRun &run : batch) {
        SCOPED_TRACE(run.describe());
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3);
        EXPECT_EQ(versionAt(run, packageName), old());
        EXPECT_EQ(leftBeside(run), QStringList());
        if (run.exitCode == 0) {
            EXPECT_EQ(copyAt(run), edited);
            continue;
        }
        EXPECT_TRUE(run.error.contains(diskFullText)) << run.error.toStdString();
        EXPECT_EQ(copyAt(run), previous);
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramSaves, FullDiskAutosaveElsewhereTest, ::testing::Values("elsewhere"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
} // namespace interruptedsave
