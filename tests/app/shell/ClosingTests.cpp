/*
 * Closes documents by each route the program offers (the window's own close, the menu item, the
 * controller and quitting) and checks what was asked, what reached the package on disk and what is
 * still open. Questions and panels are answered from lists set on a Prompts object before the
 * closing starts, and its record of what was asked is compared afterwards. A document counts as
 * closed as soon as the closing call returns, unless file work holds it back, while its window
 * goes on a later turn of the main queue. That is why many checks come after a drain. The
 * controller is shared by all the tests, so settings changed on it are put back.
 */
#include "ShellFixtures.h"

#include "shell/HVAppRatingController.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>

namespace {

using shellfixtures::Prompts;

// The values are button positions in the unsaved-changes alert, counted from zero, and are handed
// over as plain numbers. Changing the order of that alert's buttons would change what every
// scripted answer here means.
enum Answer { save = 0, dontSave = 1, cancel = 2 };

// Each row edits a package stored as "Saved" and gives one answer. Saving closes and leaves
// "Edited" on disk, not saving closes and leaves "Saved", and cancelling leaves both the stored
// title and the open, still edited document alone.
TEST(Closing, TheUnsavedChangesQuestionDecidesWhatIsKeptAndWhetherTheWindowCloses)
{
    const struct {
        Answer answer;
        bool closes;
        const char *stored;
    } cases[] = {
        {save, true, "Edited"},
        {dontSave, true, "Saved"},
        {cancel, false, "Saved"},
    };
    for (const auto &row : cases) {
        Prompts prompts;
        auto &controller = SVMacDocumentController::shared();
        // The answer's number goes into the name, giving Close0, Close1 and Close2, so no row
        // reads a title that an earlier row stored.
        const QUrl url = shellfixtures::package(QStringLiteral("Close%1").arg(row.answer), QStringLiteral("Saved"));
        const auto document = controller.openDocument(url);
        shellfixtures::edit(*document, QStringLiteral("Edited"));
        prompts.alertAnswers = {row.answer};
        // Through the window's own close, as the user closes it.
        document->windowController()->window()->close();
        // Closing leaves work on the main queue, the deletion of the window among it. The checks
        // below want the state after that work.
        testsupport::drainMainQueue();
        EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("SVMacAuthoringDocument.unsavedChanges")});
        EXPECT_EQ(document->isClosed(), row.closes) << row.answer;
        EXPECT_EQ(controller.documents().size(), row.closes ? 0u : 1u);
        // After a completed close the window may already be deleted, so the pointer is tested
        // before its visibility. No window and a hidden window both count as closed.
        EXPECT_EQ(document->windowController()->window() && document->windowController()->window()->isVisible(),
                  !row.closes);
        EXPECT_EQ(shellfixtures::storedTitle(url), QString::fromLatin1(row.stored)) << row.answer;
        if (!row.closes) {
            EXPECT_TRUE(document->isDocumentEdited());
        }
    }
}

// Two settings decide between them whether to ask: autosaving and having a package. With both, the
// edit is written silently; with either one lacking, the question comes and is answered with not
// saving.
TEST(Closing, AnAutosavingDocumentKeepsItsChangesWithoutAskingUnlessItHasNoPlaceYet)
{
    // The destructor clears the setting however the test is left, so the autosaving choice of the
    // last row doesn't reach the tests that run afterwards.
    struct Preference {
        ~Preference() { platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant()); }
    } restore;
    const struct {
        bool autosaving;
        bool saved;
        bool asks;
    } cases[] = {
        {true, true, false},
        {false, true, true},
        // Never saved: the question stays, since there is no package to keep the changes in.
        {true, false, true},
    };
    for (const auto &row : cases) {
        const std::string label =
            std::string(row.autosaving ? "autosaving" : "not autosaving") + (row.saved ? ", saved" : ", never saved");
        Prompts prompts;
        // The setting is written before the document is made, so the document lives under it from
        // opening to closing.
        platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, row.autosaving);
        auto &controller = SVMacDocumentController::shared();
        const QUrl url = row.saved ? shellfixtures::package(QStringLiteral("Autosaving%1").arg(row.autosaving),
                                                            QStringLiteral("Saved"))
                                   : QUrl();
        const auto document = row.saved ? controller.openDocument(url) : controller.newDocument();
        shellfixtures::edit(*document, QStringLiteral("Edited"));
        // An answer is supplied just for the rows that expect the question. If the first row did
        // ask, the comparison of asked with an empty list would show it.
        if (row.asks)
            prompts.alertAnswers = {dontSave};
        document->windowController()->window()->close();
        testsupport::drainMainQueue();
        EXPECT_EQ(prompts.asked,
                  row.asks ? QStringList{QStringLiteral("SVMacAuthoringDocument.unsavedChanges")} : QStringList())
            << label;
        EXPECT_TRUE(document->isClosed()) << label;
        if (row.saved) {
            // Here asking implies the answer not to save, so a row that asks must find the old
            // title and the silent one the new title. The document without a package has no stored
            // title to read.
            EXPECT_EQ(shellfixtures::storedTitle(url), row.asks ? QStringLiteral("Saved") : QStringLiteral("Edited"))
                << label;
        }
    }
}

TEST(Closing, TheMissingMediaAlertsSayWhatIsWrongInWords)
{
    Prompts prompts;
    QList<SVMacModalPrompts::Alert> shown;
    // Takes the place of the scripted answers because the wording is under test, not just the
    // identifier. It answers with the last button, index 1 of two or 2 of three, which is Cancel
    // in both alerts, so neither a search for files nor a save follows.
    SVMacModalPrompts::answerers().alert = [&shown](const SVMacModalPrompts::Alert &alert) {
        shown << alert;
        return static_cast<int>(alert.buttons.size()) - 1;
    };
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.openDocument(shellfixtures::package(QStringLiteral("MissingWords")));
    // Opening may end on a later turn of the event loop. The slides are replaced after that, so
    // that the opening has nothing left to do to them.
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    auto slide = SVModelObject::make<SVSlideObject>();
    auto layer = authoringfixtures::photo(*document, QStringLiteral("gone.jpg"));
    slide->insertObjectInVisualObjects(layer, 0);
    document->setSlideObjects({slide});
    document->attachModelAfterReading();
    // Deleting the working file while the layer still refers to it is what makes the media
    // missing. The assertion below confirms that the controller sees it so before either alert is
    // asked for.
    QFile::remove(layer->workingFileRef()->url()->toLocalFile());
    ASSERT_TRUE(document->authoringController()->hasMissingMediaFiles());

    // As after opening, then as the explicit full save asks.
    document->hooks().showMissingMediaAlert();
    // Lets the first alert come up before the save asks for its own. The table below is matched by
    // position and relies on the order of open, then save.
    testsupport::drainMainQueue();
    document->fullSave();
    // An assertion rather than an expectation, since the loop below indexes the list and would run
    // past its end if an alert were absent.
    ASSERT_EQ(shown.size(), 2);
    const QString title = QStringLiteral("Some media files of this slideshow are missing.");
    const struct {
        const char *identifier;
        // Compared as a prefix, so the rest of the sentence can change without touching this
        // table, whereas the title and the buttons must match in full.
        const char *opening;
        QStringList buttons;
    } expected[] = {
        {"SVMacAuthoringDocument.open.missingMediaFiles",
         "Some photos, videos or sounds of this slideshow are no",
         {QStringLiteral("Locate Missing Files"), QStringLiteral("Cancel")}},
        {"SVMacAuthoringDocument.save.missingMediaFiles",
         "The saved slideshow will lack the photos",
         {QStringLiteral("Save Anyway"), QStringLiteral("Locate Missing Files"), QStringLiteral("Cancel")}},
    };
    for (int index = 0; index < 2; ++index) {
        const SVMacModalPrompts::Alert &alert = shown[index];
        EXPECT_EQ(alert.identifier, QString::fromLatin1(expected[index].identifier));
        EXPECT_EQ(alert.message, title) << index;
        EXPECT_TRUE(alert.informativeText.startsWith(QString::fromLatin1(expected[index].opening)))
            << alert.informativeText.toStdString();
        EXPECT_EQ(alert.buttons, expected[index].buttons) << index;
    }
}

// Checks in two stages. Straight after the close the document is closed and off the controller's
// list, yet the window, the menu item and the document object still exist; after the queue has
// run, the window and the document are gone.
TEST(Closing, TheWindowAndItsMenusOutliveTheEventThatClosedThem)
{
    // A window closed from the window itself: the item chosen, its menu and the window are still handling
    // that event when the document closes, and deleting them under it let the widgets write into freed
    // memory as the event unwound. (Quitting closes through the same document close.)
    const struct {
        const char *way;
        bool edited;
    } cases[] = {
        {"file.close", false},
        {"file.close", true},
        {"close button", true},
    };
    for (const auto &row : cases) {
        const std::string label = std::string(row.way) + (row.edited ? ", edited" : "");
        const bool byMenu = QString::fromLatin1(row.way) != QStringLiteral("close button");
        Prompts prompts;
        auto &controller = SVMacDocumentController::shared();
        auto document = controller.newDocument();
        if (row.edited) {
            shellfixtures::edit(*document, QStringLiteral("Edited"));
            prompts.alertAnswers = {dontSave};
        }
        testsupport::drainMainQueue();
        // Neither of these pointers keeps its object alive: the weak pointer expires with the last
        // owner, and QPointer turns null when the widget is deleted. So they can watch the end of
        // both without delaying it.
        const std::weak_ptr<SVMacAuthoringDocument> weak = document;
        const QPointer<QWidget> window = document->windowController()->window();
        ASSERT_TRUE(window) << label;
        QPointer<QAction> item;
        if (byMenu) {
            const QList<QAction *> items = hvMenuItems(*window, QString::fromLatin1(row.way));
            // The item must be unique, or triggering the first one might test a different command;
            // the check also guards front() against an empty list.
            ASSERT_EQ(items.size(), 1) << label;
            item = items.front();
        }
        // Gives up the test's own share of the document. If it were kept, the document could not
        // expire at the end, whatever the closing did.
        document.reset();

        if (item)
            item->trigger();
        else
            window->close();
        // A successful lock shows that something still owns the closed document at this point,
        // which is what the handlers returning up the stack depend on.
        EXPECT_TRUE(weak.lock() && weak.lock()->isClosed()) << label;
        EXPECT_TRUE(controller.documents().empty()) << label;
        EXPECT_TRUE(window && !window->isVisible()) << label;
        if (byMenu) {
            EXPECT_TRUE(item) << label;
        }

        // Once the event is over, nothing of the document is left.
        testsupport::drainMainQueue();
        EXPECT_FALSE(window) << label;
        EXPECT_TRUE(weak.expired()) << label;
        EXPECT_EQ(prompts.asked.size(), row.edited ? 1 : 0) << label;
    }
}

// Saying yes to saving while file work is running must not lose the answer: the close is refused
// for the moment, then carried through without a second question once the work ends.
TEST(Closing, SavingBeforeClosingWaitsForFileWorkInFlightAndThenCloses)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const QUrl url = shellfixtures::package(QStringLiteral("Busy"), QStringLiteral("Saved"));
    const auto document = controller.openDocument(url);
    // The opening's own file work has to be over first, so that the entry made by hand below is
    // what the document waits for.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !document->isFileIOBusy(); }));
    shellfixtures::edit(*document, QStringLiteral("Edited"));
    // Entering the group plays the part of a write in progress. Each enter needs its leave,
    // otherwise the wait further down would run out with the document still open.
    platform::DispatchGroup busy = document->fileIOGroup();
    busy.enter();
    prompts.alertAnswers = {save};
    // False here means not yet, rather than cancelled: the save has been chosen, but the closing
    // is put off until the group is empty.
    EXPECT_FALSE(document->windowShouldClose());
    EXPECT_FALSE(document->isClosed());

    busy.leave();
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->isClosed(); }));
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(shellfixtures::storedTitle(url), QStringLiteral("Edited"));
}

TEST(Closing, AnUneditedDocumentClosesWithoutAQuestion)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.openDocument(shellfixtures::package(QStringLiteral("Quiet")));
    // The controller's route, without a window event. The document reads as closed on return, so
    // nothing needs draining before the checks.
    controller.closeDocument(document);
    EXPECT_TRUE(document->isClosed());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// The first close is answered with save, then its panel is cancelled, which has to count as
// cancelling the close too, or the changes would be lost. The second close starts again from the
// question and gets a place.
TEST(Closing, SavingADocumentNeverSavedAsksForItsPlaceAndACancelledPanelKeepsItOpen)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    shellfixtures::edit(*document, QStringLiteral("Fresh"));
    const QString place = testsupport::temporaryFolder() + QStringLiteral("/Fresh");
    prompts.alertAnswers = {save, save};
    prompts.savePaths = {std::nullopt, place};

    controller.closeDocument(document);
    EXPECT_FALSE(document->isClosed());
    EXPECT_TRUE(document->isDocumentEdited());

    controller.closeDocument(document);
    EXPECT_TRUE(document->isClosed());
    EXPECT_EQ(prompts.asked,
              (QStringList{QStringLiteral("SVMacAuthoringDocument.unsavedChanges"), QStringLiteral("save panel"),
                           QStringLiteral("SVMacAuthoringDocument.unsavedChanges"), QStringLiteral("save panel")}));
    // The path given to the panel has no extension, so Fresh is stored as Fresh.svs, and that full
    // address heads the recent list.
    const QUrl saved = QUrl::fromLocalFile(place + QStringLiteral(".svs"));
    EXPECT_EQ(shellfixtures::storedTitle(saved), QStringLiteral("Fresh"));
    EXPECT_EQ(controller.recentDocumentURLs().value(0), saved);
}

// Documents are dealt with one after another. When the second is cancelled, the first stays saved
// and closed, while the second and the unedited third stay open; when it is not, all three close.
TEST(Closing, QuittingAsksEveryEditedDocumentAndACancelKeepsTheRestOpen)
{
    for (const bool cancelSecond : {false, true}) {
        Prompts prompts;
        auto &controller = SVMacDocumentController::shared();
        const QUrl firstURL = shellfixtures::package(QStringLiteral("QuitA"), QStringLiteral("A"));
        const auto first = controller.openDocument(firstURL);
        const auto second =
            controller.openDocument(shellfixtures::package(QStringLiteral("QuitB"), QStringLiteral("B")));
        const auto untouched = controller.openDocument(shellfixtures::package(QStringLiteral("QuitC")));
        shellfixtures::edit(*first, QStringLiteral("A2"));
        shellfixtures::edit(*second, QStringLiteral("B2"));
        prompts.alertAnswers = {save, cancelSecond ? cancel : dontSave};

        EXPECT_EQ(controller.closeAllDocuments(), !cancelSecond);
        // Two questions for three documents: the unedited one is not asked about in either round.
        EXPECT_EQ(prompts.asked.size(), 2);
        EXPECT_TRUE(first->isClosed());
        EXPECT_EQ(shellfixtures::storedTitle(firstURL), QStringLiteral("A2"));
        EXPECT_EQ(second->isClosed(), !cancelSecond);
        EXPECT_EQ(untouched->isClosed(), !cancelSecond);
        EXPECT_EQ(controller.documents().size(), cancelSecond ? 2u : 0u);
    }
}

// The chooser and the callback for nothing left open are two separate steps: the last document's
// closing brings the chooser, and closing the chooser in its turn makes the callback run.
TEST(Closing, TheChooserComesBackWhenTheLastDocumentHasClosed)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    controller.presentsChooser = true;
    int nothingOpen = 0;
    controller.nothingLeftOpen = [&nothingOpen] { ++nothingOpen; };
    const auto first = controller.newDocument();
    const auto second = controller.newDocument();

    controller.closeDocument(first);
    testsupport::drainMainQueue();
    // The second document is still open, so the first closing isn't the last one.
    EXPECT_FALSE(controller.chooserWindow());

    // Not while the rating prompt is asking.
    HVAppRatingController::shared().setCurrentlyAsking(true);
    controller.closeDocument(second);
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller.chooserWindow());
    HVAppRatingController::shared().setCurrentlyAsking(false);
    EXPECT_EQ(nothingOpen, 0);

    // Repeats the last closing with the rating flag cleared, so the different outcome comes down
    // to that flag.
    const auto third = controller.newDocument();
    controller.closeDocument(third);
    testsupport::drainMainQueue();
    ASSERT_TRUE(controller.chooserWindow());
    EXPECT_TRUE(controller.chooserWindow()->isVisible());
    EXPECT_EQ(nothingOpen, 0);
    // Closing the chooser with nothing else open: the program has nothing left to show.
    controller.closeChooser();
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller.chooserWindow());
    EXPECT_EQ(nothingOpen, 1);

    // The callback refers to a local counter and the controller outlives this test, so both
    // settings are taken back before returning.
    controller.presentsChooser = false;
    controller.nothingLeftOpen = nullptr;
}

TEST(Closing, ClosingRemovesTheFolderTheUntitledDocumentMadeForItself)
{
    Prompts prompts;
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.newDocument();
    // The address is read while the document is open, because it is needed to look for the folder
    // after the closing.
    const auto working = document->workingDirectoryURL();
    ASSERT_TRUE(working);
    ASSERT_TRUE(QFileInfo(working->toLocalFile()).isDir());
    controller.closeDocument(document);
    // Gone before the close returns, not by a process started later.
    EXPECT_FALSE(QFileInfo(working->toLocalFile()).exists());
}

} // namespace
