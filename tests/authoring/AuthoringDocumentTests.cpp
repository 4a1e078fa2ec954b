// Creating and opening the authoring document: the class-wide "creating" flag, undo recording from the
// moment the window has loaded, and the open report.

#include "AuthoringFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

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
    const QTemporaryDir folder;
    auto document = SVMacDocument::create<SVAuthoringDocument>();
    ASSERT_TRUE(SVAuthoringDocument::isCreatingDocument());
    bool threw = false;
    std::thread reader([&] {
        try {
            document->readFromURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Missing.slideshow"))),
                                  SVDocumentFileUTI);
        } catch (const std::exception &) {
            threw = true;
        }
    });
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
    document->setHooks(hooks);
    document->didOpen(std::make_exception_ptr(std::runtime_error("unreadable")));
    document->didOpen(nullptr);
    EXPECT_EQ(events, (QStringList{QStringLiteral("document.open error"), QStringLiteral("document.open")}));
}
