/*
 * Drives the file controls of the picture options in a real document window: revealing, replacing
 * and inspecting a photo's original file, and the undo step a replacement leaves. Window sets up
 * the document, the photo and the selection, and its choose() picks a menu entry and lets the
 * queued work run. The tests put callbacks of their own in place of the file manager, the file
 * choice and the open panel, so nothing waits for a user. Results are read back from the inspector
 * and the undo manager.
 */
#include "AppFixtures.h"
#include "ui/UiFixtures.h"

#include "importviews/SVMediaFileCommands.h"
#include "optionsviews/SVMacImageOptionsView.h"
#include "optionsviews/SVMacMediaFileInspector.h"
#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsView.h"
#include "sidebar/SVMacSidebarViewController.h"

#include "SVAuthoringSlideshowController.h"

#include "document/SVAbsoluteFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"
#include "support/TestSupport.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using Tab = SVMacSidebarViewController::Tab;

// A shown document window of one slide with a photo whose original file exists, the photo selected, on the
// Options tab.
struct Window {
    std::shared_ptr<SVMacAuthoringDocument> document = appfixtures::documentWithWindow();
    std::shared_ptr<SVAuthoringSlideshowController> controller;
    QString original = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("harbour.jpg"));

    Window()
    {
        // Opening for writing creates the file, empty, which is enough for an original that
        // exists. EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        QFile file(original);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        document->setSlideObjects(authoringfixtures::slidesWithLayers({1}));
        document->attachModelAfterReading();
        controller = authoringSlideshowController(*document);
        photo()->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(original)));
        // Drops what the setup itself may have recorded, so that canUndo() later speaks only of
        // the test's own actions.
        document->undoManager()->removeAllActions();
        auto *window = document->windowController()->window();
        window->resize(1280, 800);
        window->show();
        document->windowController()->sidebarViewController()->setSelectedTab(Tab::options);
        controller->select({document->slideObjects()[0]}, {photo()}, {}, false);
        // Lets the sidebar catch up with the tab and the selection before a test reads the
        // inspector.
        testsupport::drainMainQueue();
    }
    // Also runs when an ASSERT leaves the test early, so the window does not stay open for the
    // next one.
    ~Window() { appfixtures::closeWithoutAsking(*document); }

    // Looked up anew on each call. The cast gives null if the slide's first object is not an
    // image.
    std::shared_ptr<SVImageObject> photo() const
    {
        return std::dynamic_pointer_cast<SVImageObject>(document->slideObjects()[0]->visualObjects()[0]);
    }
    SVMediaFileCommands &commands() const { return *document->windowController()->mediaFileCommands(); }
    // Walks down from the window each time instead of keeping a reference, so a check after a
    // replacement reads the inspector now in place. It relies on the photo being selected.
    SVMacMediaFileInspector &files() const
    {
        return *document->windowController()
                    ->sidebarViewController()
                    ->optionsContainerViewController()
                    ->hostingView()
                    ->section(SVMacOptionsSectionView::Kind::image)
                    ->imageOptions()
                    ->fileInspector();
    }
    void choose(const QString &title)
    {
        EXPECT_TRUE(uitests::chooseFromMenu(files().actionPopup(), title)) << title.toStdString();
        testsupport::drainMainQueue();
    }
};

TEST(OptionsFileGroup, TheFileGroupOfThePictureSectionWorksThroughTheWindowsFileCommands)
{
    Window w;
    EXPECT_EQ(w.files().filename(), QStringLiteral("harbour.jpg"));

    QList<QUrl> opened;
    w.commands().openInFileManager = [&](const QUrl &folder) { opened << folder; };
    w.choose(QStringLiteral("Reveal in Finder"));
    // The folder that contains the photo is opened, not the file itself.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QFileInfo(w.original).absolutePath())}));

    // A cancelled replacement changes nothing.
    int asked = 0;
    w.commands().chooseMediaFile = [&](const SVMediaFileCommands::MediaFileChoice &) -> std::optional<QUrl> {
        // Counts the question, so the test can tell a cancelled choice from a menu entry that
        // never asked.
        ++asked;
        return std::nullopt;
    };
    w.choose(QStringLiteral("Replace Media File\u2026"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(w.document->undoManager()->canUndo());

    w.choose(QStringLiteral("Get Info"));
    // The info window may appear later than the menu choice, hence the wait. The test then deletes
    // it before the document closes.
    EXPECT_TRUE(testsupport::spinUntil([&] { return w.commands().infoWindow() != nullptr; }));
    delete w.commands().infoWindow();
}

TEST(OptionsFileGroup, ReplaceAsksThroughTheOpenPanelAndNamesTheStepFileOnlyWhenItReplaced)
{
    Window w;
    const QString boat = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("boat.jpg"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(boat, "JPEG"));
    auto &undo = *w.document->undoManager();
    // Leaves a named step on the undo stack, so a cancelled replacement that renamed it would
    // show.
    w.photo()->setValue(true, QStringLiteral("effectSepia.enabled"));
    undo.setActionName(QStringLiteral("Sepia"));
    // The turn's changes are one step.
    testsupport::drainMainQueue();

    std::vector<platform::HVOpenPanel::Options> asked;
    // Empty means cancelled. The runner captures it by reference, so filling it later changes the
    // reply without installing a new runner.
    std::optional<QList<QUrl>> answer;
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
        asked.push_back(options);
        return answer;
    });
    // Cancelled: nothing changes and the step before keeps its name.
    w.choose(QStringLiteral("Replace Media File\u2026"));
    // Must hold before front() is used, which needs a list that is not empty.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().allowedNameFilters.contains(QStringLiteral("*.jpg")));
    EXPECT_EQ(asked.front().directoryURL, QUrl::fromLocalFile(QFileInfo(w.original).absolutePath()));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sepia"));

    answer = QList<QUrl>{QUrl::fromLocalFile(boat)};
    w.choose(QStringLiteral("Replace Media File\u2026"));
    testsupport::drainMainQueue();
    // The runner is set for the whole panel class and refers to locals of this test, so it is
    // removed before they go away.
    platform::HVOpenPanel::setRunner({});
    EXPECT_EQ(w.files().filename(), QStringLiteral("boat.jpg"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("File"));
    // One undo takes back the whole replacement and uncovers the step below, whose name is still
    // "Sepia".
    undo.undo();
    EXPECT_EQ(w.files().filename(), QStringLiteral("harbour.jpg"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sepia"));
}

} // namespace
