// Closing the authoring document: the compacting check, the close report, stopping playback, and the
// release of the working folder once the saves in flight are done.

#include "AuthoringFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using SaveOperation = SVMacDocument::SaveOperation;

namespace {

// Gives the tests a document that already has a package on disk. The window controllers are made
// before the save, and a failed save is reported here but the document is still returned.
std::shared_ptr<SVAuthoringDocument> savedDocument(const QString &path)
{
    auto document = SVMacDocument::create<SVAuthoringDocument>();
    document->makeWindowControllers();
    EXPECT_TRUE(authoringfixtures::saveAndWait(*document, QUrl::fromLocalFile(path)).written);
    return document;
}

// Creates a one-byte file; the parent folder must already exist, since opening for writing does
// not create it.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(DocumentClosing, AnEditedPackageWithStrayFilesGetsAFullSaveOnClose)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.slideshow"));
    auto document = savedDocument(path);
    // The file is put into the package behind the document's back, so nothing in the show refers
    // to it.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/Files")));
    touch(path + QStringLiteral("/Files/old.jpg"));

    // Unedited: no check, no forced save.
    EXPECT_TRUE(document->canClose());
    EXPECT_FALSE(document->isFullSaveForced());

    // Marking the document as edited is the one thing that changes between the two canClose calls,
    // so it is what turns on the check that forces a full save.
    document->updateChangeCount(SVMacDocument::ChangeType::done);
    EXPECT_TRUE(document->canClose());
    EXPECT_TRUE(document->isFullSaveForced());
    // The forced full save must leave the stray file behind, after which the package no longer
    // needs compacting.
    EXPECT_TRUE(authoringfixtures::saveAndWait(*document, QUrl::fromLocalFile(path)).written);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("/Files/old.jpg")));
    EXPECT_FALSE(document->documentPackageNeedsCompacting());
}

TEST(DocumentClosing, ANeverSavedDocumentNeverNeedsCompacting)
{
    authoringfixtures::Show show;
    EXPECT_FALSE(show.document->documentPackageNeedsCompacting());
}

TEST(DocumentClosing, StopsPlaybackAndReportsTheSession)
{
    authoringfixtures::Show show;
    show.build({2, 1});
    int stops = 0;
    QVariantMap report;
    SVAuthoringDocumentHooks hooks;
    // Counts before it throws, so the test can tell that the hook was called once even though it
    // failed.
    hooks.stopPlayback = [&] {
        ++stops;
        throw std::runtime_error("already stopped"); // ignored: closing goes on
    };
    // Keeps the properties of the closing event and ignores reports under other names.
    hooks.reportEvent = [&](const QString &name, const QVariantMap &properties) {
        if (name == QStringLiteral("document.close"))
            report = properties;
    };
    show.document->setHooks(hooks);
    EXPECT_TRUE(show.document->canClose());
    EXPECT_EQ(stops, 1);
    show.document->prepareForClosing();
    // The show was built as {2, 1}: two slides holding two images and one image, which makes three
    // images in the report.
    EXPECT_EQ(report.value(QStringLiteral("count.slideObjects")).toInt(), 2);
    EXPECT_EQ(report.value(QStringLiteral("count.imageObjects")).toInt(), 3);
    EXPECT_EQ(report.value(QStringLiteral("session.duration")).toString(), QStringLiteral("< 1 min"));
    EXPECT_EQ(report.value(QStringLiteral("session.quickSave")).toInt(), 0);
    // Pins the number of properties, so adding or dropping one in the close report has to be
    // reflected here.
    EXPECT_EQ(report.size(), 9);
}

TEST(DocumentClosing, WaitsForFileWorkThenRemovesOnlyItsOwnFolder)
{
    authoringfixtures::Show show;
    const std::optional<QUrl> working = show.document->workingDirectoryURL();
    ASSERT_TRUE(working);
    const QString path = working->toLocalFile();
    touch(path + QStringLiteral("/media.jpg"));
    // Gives the undo stack something to lose; without it the final canUndo check would pass even
    // if closing cleared nothing.
    show.undo().registerUndo(show.document.get(), QStringLiteral("Edit"), [] {});

    // A save still writing from the working folder on another thread.
    platform::DispatchGroup group = show.document->fileIOGroup();
    // The group is entered before the thread starts. Entering inside the thread would let
    // documentWillClose find the group empty and remove the folder at once.
    group.enter();
    std::atomic<bool> sawFolderToTheEnd{false};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Looks for the file only after the delay and before leaving the group, so it is true only
        // if closing really waited for the writer.
        sawFolderToTheEnd = QFileInfo::exists(path + QStringLiteral("/media.jpg"));
        group.leave();
    });
    show.document->documentWillClose();
    // The thread uses locals of this test by reference, so it has to finish before they are read
    // or go out of scope.
    writer.join();
    EXPECT_TRUE(sawFolderToTheEnd);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(show.undo().canUndo());
}
