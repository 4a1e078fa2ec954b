// Creating and opening the authoring document: the class-wide "creating" flag, undo recording from the
// moment the window has loaded, and the open report.

#include "AuthoringFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

// The flag and undo registration change together: creating the document sets the flag and keeps
// registration off, and makeWindowControllers() reverses both. Setup done in between therefore
// leaves nothing to undo.
TEST(AuthoringDocument, RecordsUndoOnceTheWindowHasLoaded)
{
    auto document = SVMacDocument::create<SVAuthoringDocument>();
    EXPECT_TRUE(SVAuthoringDocument::isCreatingDocument());
    EXPECT_FALSE(document->undoManager()->isUndoRegistrationEnabled());
    document->makeWindowControllers();
    EXPECT_FALSE(SVAuthoringDocument::isCreatingDocument());
    EXPECT_TRUE(document->undoManager()->isUndoRegistrationEnabled());
}

TEST(AuthoringDocument, AFailedReadOnAnotherThreadClearsTheCreatingFlag)
{
    // The folder is new and empty, so the read below is certain to fail on a missing file.
    const QTemporaryDir folder;
    auto document = SVMacDocument::create<SVAuthoringDocument>();
    ASSERT_TRUE(SVAuthoringDocument::isCreatingDocument());
    bool threw = false;
    std::thread reader([&] {
        // The exception has to be caught inside the thread function. One that left it would end
        // the whole process through std::terminate.
        try {
            document->readFromURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Missing.slideshow"))),
                                  SVDocumentFileUTI);
        } catch (const std::exception &) {
            threw = true;
        }
    });
    // Joining first makes it safe to read threw here without a lock. The flag was set on this
    // thread and cleared from the other, so it cannot be kept per thread.
    reader.join();
    EXPECT_TRUE(threw);
    EXPECT_FALSE(SVAuthoringDocument::isCreatingDocument());
}

TEST(AuthoringDocument, AnOpenedPackageRecordsUndoAndReportsTheOpen)
{
    const QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Show.slideshow")));
    {
        auto document = SVMacDocument::create<SVAuthoringDocument>();
        ASSERT_TRUE(authoringfixtures::saveAndWait(*document, url).written);
    }
    auto document = authoringfixtures::reopen(url);
    EXPECT_TRUE(document->undoManager()->isUndoRegistrationEnabled());
    EXPECT_FALSE(document->isDocumentEdited());

    QStringList events;
    SVAuthoringDocumentHooks hooks;
    hooks.reportEvent = [&](const QString &name, const QVariantMap &properties) {
        events << name + (properties.contains(QStringLiteral("error")) ? QStringLiteral(" error") : QString());
    };
    // The hooks are installed after the document has opened, so the list holds just the two
    // reports made by the direct didOpen() calls below, one with an error and one without.
    document->setHooks(hooks);
    document->didOpen(std::make_exception_ptr(std::runtime_error("unreadable")));
    document->didOpen(nullptr);
    EXPECT_EQ(events, (QStringList{QStringLiteral("document.open error"), QStringLiteral("document.open")}));
}

TEST(AuthoringDocument, OpeningAPackageWithMissingMediaOffersToLocateIt)
{
    const QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Show.slideshow")));
    const QString original = authoringfixtures::photoFile(QStringLiteral("open-missing.jpg"));
    {
        authoringfixtures::Show show;
        show.build({0});
        show.slide(0)->insertObjectInVisualObjects(
            authoringfixtures::mediaFrom<SVImageObject>(*show.document, original), 0);
        ASSERT_TRUE(authoringfixtures::saveAndWait(*show.document, url).written);
    }
    // Opens the package step by step instead of through reopen(), because the hook must be in
    // place before reading starts. The queue is drained before the count is returned so that an
    // alert posted late is still counted.
    const auto openWithAlertCount = [&] {
        int alerts = 0;
        auto document = SVMacDocument::create<SVAuthoringDocument>();
        SVAuthoringDocumentHooks hooks;
        hooks.showMissingMediaAlert = [&] { ++alerts; };
        document->setHooks(hooks);
        document->readFromURL(url, SVDocumentFileUTI);
        document->setFileURL(url);
        EXPECT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
        testsupport::drainMainQueue();
        // The layer still counts as one media object in both runs, so a missing file does not drop
        // it from the document.
        EXPECT_EQ(document->authoringController()->mediaObjectUseCount().size(), 1);
        return alerts;
    };
    EXPECT_EQ(openWithAlertCount(), 0);
    // The package's own copy and the original photo are both deleted, since the layer refers to
    // each of them. The second opening then finds neither and shows one alert.
    QDir(url.toLocalFile() + QStringLiteral("/Files")).removeRecursively();
    QFile::remove(original);
    EXPECT_EQ(openWithAlertCount(), 1);
}
