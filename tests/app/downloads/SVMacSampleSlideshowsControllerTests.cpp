/*
 * Checks the controllers behind the sample slideshows: which packages they list, how many count as
 * new and which documents they remember. The resources controller supplies the index and the
 * rejected packages; the sample controller adds its ignored packages and document paths, kept in
 * the preferences under keys that begin with its name. Counts are worked out by updateCounts() and
 * afterwards follow added documents, ignored packages and rejections. Dropping the controller and
 * building it again stands for a relaunch, which shows what comes from storage. The last test uses
 * the shared demo and tutorial controllers instead.
 */
#include "ContentTestSupport.h"

#include "chooser/SVMacDemoSlideshowsController.h"
#include "chooser/SVMacTutorialSlideshowsController.h"

#include "platform/foundation/UserDefaults.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace sv_mac_sample_slideshows_controller_tests {

using namespace contenttest;

namespace {

// Builds an index from pairs of uuid and type by parsing text, so these tests need no server. The
// packages have no items, since only uuid and type matter here.
HVRemoteResourcesIndex indexOf(const std::vector<std::pair<QString, QString>> &uuidsAndTypes)
{
    QStringList packages;
    for (const auto &[uuid, type] : uuidsAndTypes)
        packages << packageJSON(uuid, type, uuid + QStringLiteral(".zip"), {});
    return HVRemoteResourcesIndex::parse(indexJSON(packages),
                                         QUrl(QStringLiteral("https://content.example/index.json")));
}

// The folder is made first because QFile does not create missing parent folders. The file stays
// empty, which is enough where only its existence and extension count, and the path is returned so
// that the call can stand inside another.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Of the six packages, three begin with "tutorial": t1, t2 and t4. t3 differs by its capital
// letter and is not listed, so the full count is 3.
class SampleControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.setIndex(indexOf({{"d1", "demo"},
                                    {"t1", "tutorial"},
                                    {"t2", "tutorial-advanced"},
                                    {"t3", "Tutorial"},
                                    {"s1", "snippets"},
                                    {"t4", "tutorial"}}));
        resources.resetRejectedPackages();
        samples().reset();
    }
    // Built on first use, which in SetUp comes after the index is set. After restart() the next
    // call makes a new object, so a reference from before it must not be used again.
    SVMacSampleSlideshowsController &samples()
    {
        if (!m_samples)
            m_samples = std::make_unique<SVMacSampleSlideshowsController>(QStringLiteral("SampleControllerTest"),
                                                                          QStringList{QStringLiteral("tutorial")},
                                                                          resources, std::nullopt);
        return *m_samples;
    }
    // A new start, as after a relaunch.
    void restart() { m_samples.reset(); }

    // Declared before m_samples, which is given a reference to it: members are destroyed in
    // reverse order, so the sample controller goes first.
    HVRemoteResourcesController resources;
    std::unique_ptr<SVMacSampleSlideshowsController> m_samples;
};

QStringList uuids(const std::vector<HVRemoteResourcesController::PackagePtr> &packages)
{
    QStringList list;
    for (const auto &package : packages)
        list << package->uuid;
    return list;
}

} // namespace

TEST_F(SampleControllerTest, ListsThePackagesWhoseTypeBeginsWithAFilter)
{
    EXPECT_EQ(uuids(samples().packages()), (QStringList{"t1", "t2", "t4"}));
    // The packages are listed at once, but the counts stay 0 until updateCounts() is called.
    EXPECT_EQ(samples().count(), 0);
    samples().updateCounts();
    EXPECT_EQ(samples().count(), 3);
    EXPECT_EQ(samples().newCount(), 3);
    EXPECT_EQ(samples().ignoredKey(), QStringLiteral("SampleControllerTest.ignored"));
    EXPECT_EQ(samples().bookmarksKey(), QStringLiteral("SampleControllerTest.bookmarks"));
}

TEST_F(SampleControllerTest, CountsNewPackagesThroughAddIgnoreAndReset)
{
    const QString folder = testsupport::temporaryFolder();
    samples().updateCounts();
    int changes = 0;
    // The observation lasts as long as this object is held, so it must be kept in a variable.
    auto observation = samples().changed().sink([&] { ++changes; });
    // Starts from 3 new packages. The .svs document for t1 leaves 2, and ignoring the rest leaves
    // 0. Adding one for t2 changes nothing, as t2 was already ignored. The reset leaves the shown
    // count at 0 until the recount; t1 and t2 still have documents then, so only t4 is new and the
    // count is 1.
    const struct {
        const char *step;
        std::function<void(SVMacSampleSlideshowsController &)> act;
        int newCount;
        QStringList downloaded;
    } steps[] = {
        // Only slideshow documents, by their exact extension, count.
        {"add a picture", [&](auto &c) { c.add(touch(folder + "/t1/Picture.jpg"), "t1"); }, 3, {}},
        {"add in capitals", [&](auto &c) { c.add(touch(folder + "/t1/Show.SVS"), "t1"); }, 3, {}},
        {"add a document", [&](auto &c) { c.add(touch(folder + "/t1/Show.svs"), "t1"); }, 2, {"t1"}},
        {"ignore the rest", [](auto &c) { c.setIgnoredPackages(); }, 0, {"t1"}},
        {"recount", [](auto &c) { c.updateCounts(); }, 0, {"t1"}},
        {"a document for a seen package",
         [&](auto &c) { c.add(touch(folder + "/t2/Show.svs"), "t2"); },
         0,
         {"t1", "t2"}},
        {"reset keeps the counts", [](auto &c) { c.reset(); }, 0, {"t1", "t2"}},
        {"recount after the reset", [](auto &c) { c.updateCounts(); }, 1, {"t1", "t2"}},
    };
    for (const auto &step : steps) {
        step.act(samples());
        EXPECT_EQ(samples().newCount(), step.newCount) << step.step;
        EXPECT_EQ(samples().urls().keys(), step.downloaded) << step.step;
    }
    // Every step but the refused adds and the reset announced a change.
    EXPECT_EQ(changes, 5);
}

TEST_F(SampleControllerTest, APackageNewToTheIndexCountsAsNewAfterTheOthersWereSeen)
{
    samples().updateCounts();
    samples().setIgnoredPackages();
    // All listed packages are stored by uuid, which is what lets a later index be compared with
    // them.
    EXPECT_EQ(platform::prefs().value(samples().ignoredKey()).toStringList(), (QStringList{"t1", "t2", "t4"}));
    // t2 and t4 leave the index and t9 joins it, so 2 are listed and only t9 is new; t1 is still
    // known as ignored.
    resources.setIndex(indexOf({{"t1", "tutorial"}, {"t9", "tutorial"}}));
    samples().updateCounts();
    EXPECT_EQ(samples().count(), 2);
    EXPECT_EQ(samples().newCount(), 1);
    EXPECT_TRUE(samples().isIgnored(*resources.packageWithUUID(QStringLiteral("t1"))));
    EXPECT_FALSE(samples().isIgnored(*resources.packageWithUUID(QStringLiteral("t9"))));
}

// A package declined on the downloads page (left there without downloading it) is no longer new: the count
// follows at once, and after a new start.
TEST_F(SampleControllerTest, APackageDeclinedOnTheDownloadsPageIsNoLongerNew)
{
    samples().updateCounts();
    ASSERT_EQ(samples().newCount(), 3);
    int changes = 0;
    auto observation = samples().changed().sink([&] { ++changes; });
    // Made on the resources controller, not on the sample controller, and no updateCounts()
    // follows: the count must fall from 3 to 2 by itself.
    resources.rejectPackage(*resources.packageWithUUID(QStringLiteral("t1")));
    EXPECT_EQ(samples().newCount(), 2);
    EXPECT_GE(changes, 1) << "the start window hears of it";
    resources.rejectPackage(*resources.packageWithUUID(QStringLiteral("t2")));
    resources.rejectPackage(*resources.packageWithUUID(QStringLiteral("t4")));
    EXPECT_EQ(samples().newCount(), 0);
    EXPECT_EQ(samples().count(), 3) << "still listed";
    // Ends the observation before restart() destroys the controller it was made on.
    observation = {};
    // The new sample controller works with the same resources object, from which it has to learn
    // of the rejections.
    restart();
    samples().updateCounts();
    EXPECT_EQ(samples().newCount(), 0);
    // All three count as new again, so the rejections were not copied into the sample controller's
    // own ignored list.
    resources.resetRejectedPackages();
    samples().updateCounts();
    EXPECT_EQ(samples().newCount(), 3);
}

TEST_F(SampleControllerTest, StoredDocumentsThatAreGoneOrOfTheWrongKindCountAsNotDownloaded)
{
    const QString folder = testsupport::temporaryFolder();
    const QString kept = touch(folder + "/Kept.svs");
    const QString gone = touch(folder + "/Gone.svs");
    samples().add(kept, QStringLiteral("t1"));
    samples().add(gone, QStringLiteral("t2"));
    // Removed only after it was added, so its path is in the preferences while the file is missing
    // at the next start.
    QFile::remove(gone);
    restart();
    EXPECT_EQ(samples().urls().keys(), QStringList{"t1"});
    EXPECT_EQ(samples().documentPath(QStringLiteral("t1")), kept);
    // The stored entry of the missing document stays.
    EXPECT_EQ(platform::prefs().value(samples().bookmarksKey()).toMap().size(), 2);

    // Values of the wrong shape must give no documents at all: a string, a list, a map with a
    // number in it, and a map with a relative path. In the third, the good entry for t1 is dropped
    // along with the bad one for t2.
    for (const QVariant &stored :
         {QVariant(QStringLiteral("t1")), QVariant(QStringList{kept}), QVariant(QVariantMap{{"t1", kept}, {"t2", 12}}),
          QVariant(QVariantMap{{"t1", "Kept.svs"}})}) {
        platform::prefs().setValue(samples().bookmarksKey(), stored);
        // The value is changed behind the controller's back, so a new one is built to read it.
        restart();
        EXPECT_TRUE(samples().urls().isEmpty()) << stored.typeName();
    }
    // QVariant would turn a plain string into a list with one entry, "t1". The package must still
    // not count as ignored, so the stored type matters and not just what it converts to.
    platform::prefs().setValue(samples().ignoredKey(), QStringLiteral("t1"));
    EXPECT_FALSE(samples().isIgnored(*resources.packageWithUUID(QStringLiteral("t1"))));
}

TEST(SampleControllersTest, ADownloadIsRecordedInEveryControllerThatListsItsType)
{
    auto &demos = SVMacDemoSlideshowsController::shared();
    auto &tutorials = SVMacTutorialSlideshowsController::shared();
    const QString folder = testsupport::temporaryFolder();
    // The demo controller also takes "user" and types that begin with "showcase", such as
    // "showcase-2". Snippets belong to neither controller, so nothing is recorded for them.
    const struct {
        const char *uuid;
        const char *type;
        bool demo;
        bool tutorial;
    } cases[] = {
        {"rec-demo", "demo", true, false},           {"rec-user", "user", true, false},
        {"rec-showcase", "showcase-2", true, false}, {"rec-tutorial", "tutorial", false, true},
        {"rec-snippets", "snippets", false, false},
    };
    for (const auto &entry : cases) {
        HVRemoteResourcesPackage package;
        package.uuid = QString::fromUtf8(entry.uuid);
        package.type = QString::fromUtf8(entry.type);
        HVRemoteResourceItem first;
        // The text file comes first on purpose: the recorded document must be the .svs file and
        // not simply the first installed URL.
        first.installedURLs = {QUrl::fromLocalFile(touch(folder + u'/' + package.uuid + "/Notes.txt")),
                               QUrl::fromLocalFile(touch(folder + u'/' + package.uuid + "/Show.svs"))};
        package.items = {first};
        SVMacSampleSlideshowsController::recordInstalledPackage(package);
        EXPECT_EQ(demos.documentPath(package.uuid).has_value(), entry.demo) << entry.uuid;
        EXPECT_EQ(tutorials.documentPath(package.uuid).has_value(), entry.tutorial) << entry.uuid;
        if (entry.demo || entry.tutorial) {
            // The cast gives both branches the common base type; without it the conditional has
            // two unrelated reference types and does not compile.
            const auto &controller = entry.demo ? static_cast<SVMacSampleSlideshowsController &>(demos) : tutorials;
            EXPECT_EQ(controller.documentPath(package.uuid), folder + u'/' + package.uuid + "/Show.svs");
        }
    }
    // Both controllers are shared with other tests in the process, so they are reset at the end.
    demos.reset();
    tutorials.reset();
}

} // namespace sv_mac_sample_slideshows_controller_tests
