/*
 * Exercises the assistant that lists a slideshow's missing media and relinks it, from the
 * controller's requests through the sheet's rows and keys to the popovers that warn about a single
 * item. The fixture saves a real package, takes its files away and opens it again, so its tests
 * start from three missing photos and a `moved` folder to search. A request ends through a
 * callback: the tests spin the event loop until it has run, then read the controller's lists and
 * the document's forced-save flag. The open panel's runner and the presented sheets are shared by
 * the process, so teardown clears both. The tests without the fixture use bare media objects to
 * check texts, paths and the cases with no document.
 */
#include "AppFixtures.h"

#include "assistants/SVMacLoadDurationWarningPopoverView.h"
#include "assistants/SVMacLocateMissingMediaFileCell.h"
#include "assistants/SVMacLocateMissingMediaFileList.h"
#include "assistants/SVMacMediaWarningPopover.h"
#include "assistants/SVMacMissingFilesAssistantView.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "assistants/SVMacMissingMediaFilePopoverView.h"
#include "pane/SVPaneContext.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/media/MediaFixtures.h"
#include "platform/widgets/HVOpenPanel.h"
#include "platform/widgets/HVPopover.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Controller = SVMacMissingFilesAssistantViewController;

// Makes the parent folders first, as writing a file does not create them, and hands the path back
// so that a call can stand inside another expression. Each photo is built from the same arguments,
// so tests tell them apart by name and folder.
QString writePhoto(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(32, 24, 0));
    return path;
}

// sendEvent delivers straight to the widget and returns after it was handled, so the key needs no
// focus and its effect can be checked on the next line. Only Return carries text.
void pressKey(QWidget &widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(&widget, &press);
}

// Keeps the order of the list, so comparisons check order as well as content. The names come from
// the path each item was last known at, which need not exist.
QStringList namesOf(const std::vector<std::shared_ptr<SVMediaObject>> &objects)
{
    QStringList names;
    for (const auto &object : objects)
        names << QFileInfo(SVMacLocateMissingMediaFileCell::path(*object)).fileName();
    return names;
}

// A saved slideshow of three photos, one a slide, whose files have all gone: the package's copies are
// deleted and the originals moved into `moved/`, "b.jpg" twice (two same-named files), "c.jpg" not at all.
class MissingMediaAssistant : public ::testing::Test {
protected:
    // The order of steps matters: save, close, take the files away, then open again, so that the
    // document under test meets the loss while reading.
    void SetUp() override
    {
        const QString originals = folder.filePath(QStringLiteral("originals"));
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Show.slideshow")));
        {
            // This local hides the member of the same name. It only writes the package and is
            // closed at the end of the block, before any file is touched.
            auto document = appfixtures::documentWithWindow();
            std::vector<std::shared_ptr<SVSlideObject>> slides;
            for (const QString &name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
                auto slide = SVModelObject::make<SVSlideObject>();
                slide->insertObjectInVisualObjects(
                    authoringfixtures::mediaFrom<SVImageObject>(*document, writePhoto(originals + u'/' + name)), 0);
                slides.push_back(slide);
            }
            document->setSlideObjects(slides);
            document->attachModelAfterReading();
            ASSERT_TRUE(authoringfixtures::saveAndWait(*document, url).written);
            appfixtures::closeWithoutAsking(*document);
        }
        // With the package's own copies left in place, the reopened document could still find its
        // media there.
        ASSERT_TRUE(QDir(url.toLocalFile() + QStringLiteral("/Files")).removeRecursively());
        moved = folder.filePath(QStringLiteral("moved"));
        // QFile::rename and QFile::copy do not create folders, so both targets must exist before
        // the moves below.
        QDir().mkpath(moved + QStringLiteral("/one"));
        QDir().mkpath(moved + QStringLiteral("/two"));
        ASSERT_TRUE(QFile::rename(originals + QStringLiteral("/a.jpg"), moved + QStringLiteral("/one/a.jpg")));
        // Copied before the rename below, which takes the source away. The result is one/b.jpg and
        // two/b.jpg, the two candidates for one name.
        ASSERT_TRUE(QFile::copy(originals + QStringLiteral("/b.jpg"), moved + QStringLiteral("/two/b.jpg")));
        ASSERT_TRUE(QFile::rename(originals + QStringLiteral("/b.jpg"), moved + QStringLiteral("/one/b.jpg")));
        ASSERT_TRUE(QFile::remove(originals + QStringLiteral("/c.jpg")));
        // Named like a missing file but in other letter case: never a match.
        writePhoto(moved + QStringLiteral("/one/C.jpg"));

        document = SVMacDocument::open<SVMacWindowedAuthoringDocument>(url, SVDocumentFileUTI);
        // Opening ends later than open() returns, so the window is made only once the document
        // reports that it has opened.
        ASSERT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
        document->makeWindowControllers();
        testsupport::drainMainQueue();
    }

    void TearDown() override
    {
        // The runner a test installs captures that test's locals by reference, so it must not
        // outlive the test.
        platform::HVOpenPanel::setRunner({});
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        // TearDown also runs after a fatal assertion in SetUp, when the document may not have been
        // opened yet.
        if (document)
            appfixtures::closeWithoutAsking(*document);
        testsupport::drainMainQueue();
    }

    // Runs a request to its end.
    static void replaceAndWait(Controller &controller, const std::shared_ptr<SVMediaObject> &object, const QUrl &url)
    {
        // The callback sets this while the loop spins. A fatal assertion needs a function
        // returning void, and on a timeout it leaves this helper, not the test that called it.
        bool done = false;
        controller.replaceMediaFile(object, url, [&] { done = true; });
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    }

    // Declared before the document, hence destroyed after it: the files are deleted from disk once
    // this fixture's hold on the document is gone.
    QTemporaryDir folder;
    QString moved;
    std::shared_ptr<SVMacAuthoringDocument> document;
};

// Takes the list from three items to two and then to none. A file URL relinks the one object
// passed, while a folder URL is searched for every item still missing, whichever object was passed
// with it.
TEST_F(MissingMediaAssistant, LocatesOneFileThenSearchesAFolderAskingOnlyAboutTheAmbiguousName)
{
    const auto controller = Controller::make(document);
    ASSERT_EQ(namesOf(controller->mediaObjects()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    // Cleared so that a true flag further down can only come from the replacement.
    document->forceFullSave(false);

    // One file for one object: the third is pointed at a file of another name.
    const QString elsewhere = writePhoto(folder.filePath(QStringLiteral("elsewhere/third.jpg")));
    // Index 2 is "c.jpg". The file chosen for it is called third.jpg, so a single replacement does
    // not ask for an equal name.
    replaceAndWait(*controller, controller->mediaObjects()[2], QUrl::fromLocalFile(elsewhere));
    EXPECT_EQ(namesOf(controller->mediaObjects()), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(document->isFullSaveForced());
    const auto third = document->slideObjects()[2]->visualObjects()[0];
    EXPECT_FALSE(std::static_pointer_cast<SVMediaObject>(third)->isMissingMediaFile());

    // A folder: "a.jpg" has one match and is taken; "b.jpg" has two and the user picks the second.
    QList<QUrl> offered;
    // Called only for a name with several matches. An empty optional would mean that the user
    // declined; here the last candidate is taken, which is two/b.jpg in the order checked below.
    controller->setCandidateChooser([&](const SVMediaObject &, const QList<QUrl> &candidates) {
        offered = candidates;
        return std::optional<QUrl>(candidates.last());
    });
    // The first replacement has set the flag, so it is cleared again to observe the folder search
    // alone.
    document->forceFullSave(false);
    // Only "a.jpg" is passed, yet "b.jpg" is settled by the same request.
    replaceAndWait(*controller, controller->mediaObjects()[0], QUrl::fromLocalFile(moved));
    EXPECT_EQ(offered,
              (QList<QUrl>{QUrl::fromLocalFile(moved + "/one/b.jpg"), QUrl::fromLocalFile(moved + "/two/b.jpg")}));
    EXPECT_TRUE(controller->mediaObjects().empty());
    EXPECT_TRUE(controller->failures().isEmpty());
    EXPECT_TRUE(document->isFullSaveForced());
    const auto second = std::static_pointer_cast<SVMediaObject>(document->slideObjects()[1]->visualObjects()[0]);
    // The original reference now points at the picked candidate, not at the first one found.
    EXPECT_EQ(second->originalFileRef()->url(), QUrl::fromLocalFile(moved + "/two/b.jpg"));
    EXPECT_FALSE(document->authoringController()->hasMissingMediaFiles());
}

// Runs the same folder search twice over three items: one whose import fails, one that is
// ambiguous and one without a match. Only the answer to the ambiguous one changes between the
// runs.
TEST_F(MissingMediaAssistant, AFolderSearchGoesOnPastAFailureAndSkipsWhatTheUserLeaves)
{
    // The first item was last seen as a file whose extension is too long for a name in the package, so
    // bringing its match in fails.
    const QString longName = QStringLiteral("a.") + QString(240, u'x');
    writePhoto(moved + QStringLiteral("/one/") + longName);
    const auto first = std::static_pointer_cast<SVMediaObject>(document->slideObjects()[0]->visualObjects()[0]);
    // The search goes by the last component of this URL. The /gone folder plays no part, and the
    // match is found in moved/one.
    first->setOriginalFileRef(
        std::make_shared<SVAbsoluteFileRef>(QUrl::fromLocalFile(QStringLiteral("/gone/") + longName)));

    const auto controller = Controller::make(document);
    int asked = 0;
    controller->setCandidateChooser([&](const SVMediaObject &, const QList<QUrl> &candidates) {
        ++asked;
        // The first question is declined, and any later one takes the first candidate, one/b.jpg.
        return asked == 1 ? std::optional<QUrl>() : std::optional<QUrl>(candidates.first());
    });
    // Declined: the ambiguous "b.jpg" stays missing; "c.jpg" has no match (only "C.jpg").
    document->forceFullSave(false);
    // Passing "c.jpg" does not narrow the search to it: the long name fails, "b.jpg" is asked
    // about and "c.jpg" finds nothing, which leaves one failure and three missing items.
    replaceAndWait(*controller, controller->mediaObjects()[2], QUrl::fromLocalFile(moved));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(controller->failures().size(), 1);
    EXPECT_EQ(controller->mediaObjects().size(), 3u);
    EXPECT_FALSE(document->isFullSaveForced()) << "nothing was replaced and something failed";

    // Taken this time: the failure before it does not stop the batch, and the list is fresh afterwards.
    replaceAndWait(*controller, controller->mediaObjects()[0], QUrl::fromLocalFile(moved));
    // The counter runs across both requests, so 2 means one question in each.
    EXPECT_EQ(asked, 2);
    // One and not two: failures do not add up from one request to the next.
    EXPECT_EQ(controller->failures().size(), 1);
    // The failed item keeps its old reference and so still shows the long name, while "b.jpg" has
    // left the list.
    EXPECT_EQ(namesOf(controller->mediaObjects()), (QStringList{longName, "c.jpg"}));
    // One successful replacement is enough to force a full save, even with a failure in the same
    // batch.
    EXPECT_TRUE(document->isFullSaveForced());
    auto *view = static_cast<SVMacMissingFilesAssistantView *>(controller->view());
    EXPECT_TRUE(view->failureLabel()->text().contains(longName));
}

// Follows the command from the menu item to the closed sheet: the handler presents it, a row's
// button opens the panel, the folder search shortens the list and Return ends it.
TEST_F(MissingMediaAssistant, TheSheetListsTheFilesLocatesThroughThePanelAndClosesOnReturn)
{
    QAction item;
    // Handlers recognise an item by its object name, so a bare QAction can stand for the menu's
    // entry.
    item.setObjectName(QStringLiteral("slideshow.missing-files-assistant"));
    const HVMenuItemHandlers handlers = Controller::menuItemHandlers(document->windowController()->paneContext());
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers[0].serves(item.objectName()));
    // Over a context whose document is gone the item is disabled, and choosing it shows nothing.
    SVPaneContext gone = document->windowController()->paneContext();
    gone.document.reset();
    const HVMenuItemHandlers inert = Controller::menuItemHandlers(gone);
    EXPECT_FALSE(inert[0].isEnabled(item));
    // Called directly although the item is disabled: the action has to check the document itself
    // and not rely on the menu.
    inert[0].action(item);
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    EXPECT_TRUE(handlers[0].isEnabled(item));
    handlers[0].action(item);
    ASSERT_EQ(SVModalSheetController::presentedSheets().size(), 1u);
    const auto controller = std::dynamic_pointer_cast<Controller>(SVModalSheetController::presentedSheets()[0]);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->sheet()->parentWidget(), document->windowController()->window());
    // Modal to the document's window alone, so other windows stay usable.
    EXPECT_EQ(controller->sheet()->windowModality(), Qt::WindowModal);

    auto *view = static_cast<SVMacMissingFilesAssistantView *>(controller->view());
    ASSERT_EQ(view->list()->cells().size(), 3u);
    EXPECT_FALSE(view->messageLabel()->property("allFound").toBool());

    // The panel of the first row starts in the folder the file was in and offers images and folders.
    platform::HVOpenPanel::Options seen;
    // Answers in place of a dialog: it records the options and returns the `moved` folder as the
    // user's choice.
    platform::HVOpenPanel::setRunner([&](QWidget *, const platform::HVOpenPanel::Options &options) {
        seen = options;
        return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(moved)});
    });
    // "b.jpg" has two matches in that folder, so a chooser must be set for the search to settle it
    // unattended.
    controller->setCandidateChooser(
        [](const SVMediaObject &, const QList<QUrl> &candidates) { return std::optional<QUrl>(candidates.first()); });
    view->list()->cells()[0]->locateButton()->click();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !controller->isSearching(); }));
    // The originals folder still exists; only its files are gone.
    EXPECT_EQ(seen.directoryURL, QUrl::fromLocalFile(folder.filePath(QStringLiteral("originals"))));
    EXPECT_TRUE(seen.canChooseFiles && seen.canChooseDirectories && !seen.allowsMultipleSelection);
    EXPECT_TRUE(seen.allowedNameFilters.contains(QStringLiteral("*.jpg")));
    // Lets updates posted by the finished search run before the rows are counted.
    testsupport::drainMainQueue();
    // "a.jpg" and "b.jpg" were found. "c.jpg" stays, as the folder holds only "C.jpg".
    ASSERT_EQ(view->list()->cells().size(), 1u);
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::path(*view->list()->cells()[0]->mediaObject()),
              folder.filePath(QStringLiteral("originals/c.jpg")));

    // Escape does not close the sheet; Return does, and the appearance subscriptions end with it.
    pressKey(*view, Qt::Key_Escape);
    EXPECT_TRUE(controller->isPresented());
    // With a file still missing, Close is not the default button, yet Return closes the sheet.
    EXPECT_FALSE(view->closeIsDefault());
    EXPECT_EQ(controller->observerCount(), 1u);
    pressKey(*view, Qt::Key_Return);
    EXPECT_FALSE(controller->isPresented());
    EXPECT_EQ(controller->observerCount(), 0u);
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
}

// Checks the row's static helpers on objects that never had a file. Text and video sit on the
// second slide and the audio item on none, which gives each lookup both a hit and a miss.
TEST(MissingMediaAssistantRows, TextsFollowTheKindAndTheReferencesThatHoldAURL)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    slide->insertObjectInVisualObjects(text, 0);
    slide->insertObjectInVisualObjects(video, 1);
    auto show = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    // An empty slide comes first, so the filled one has index 1 and reads as "slide 2".
    show->setSlideObjects({SVModelObject::make<SVSlideObject>(), slide});
    show->attachModelAfterReading();

    // The original reference wins; the working copy's original is next; nothing else counts for the path.
    auto working = std::make_shared<SVMediaFileRef>();
    // Both URLs are set to show which one wins: the path comes from the original URL, not the
    // source URL.
    working->setOriginalURL(QUrl::fromLocalFile(QStringLiteral("/old/working.mov")));
    working->setSourceURL(QUrl::fromLocalFile(QStringLiteral("/old/source.mov")));
    video->setWorkingFileRef(working);
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::path(*video), QStringLiteral("/old/working.mov"));
    // The working reference stays in place, so the new result shows precedence and not mere
    // absence of the other.
    video->setOriginalFileRef(std::make_shared<SVAbsoluteFileRef>(QUrl::fromLocalFile(QStringLiteral("/old/v.mov"))));
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::path(*video), QStringLiteral("/old/v.mov"));
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::path(*audio), QString());
    auto onlySource = std::make_shared<SVMediaFileRef>();
    onlySource->setSourceURL(QUrl::fromLocalFile(QStringLiteral("/old/source.m4a")));
    audio->setWorkingFileRef(onlySource);
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::path(*audio), QString());
    // missingFileURL reaches further than path(): it falls back to the source URL where path()
    // gives an empty string.
    EXPECT_EQ(Controller::missingFileURL(*audio), QUrl::fromLocalFile(QStringLiteral("/old/source.m4a")));

    // Slides count from 1; a text layer reads as an image; an item on no slide has no line.
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::slideInfo(*text), QStringLiteral("Image on slide 2"));
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::slideInfo(*video), QStringLiteral("Video on slide 2"));
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::slideInfo(*audio), QString());
    // Alpha 0 means that no outline is visible around an audio item, while a video has one.
    EXPECT_EQ(SVMacLocateMissingMediaFileCell::strokeColor(*audio).alpha(), 0);
    EXPECT_GT(SVMacLocateMissingMediaFileCell::strokeColor(*video).alpha(), 0);
    EXPECT_TRUE(SVMacLocateMissingMediaFileCell::allowedNameFilters(*audio).contains(QStringLiteral("*.mp3")));
    EXPECT_FALSE(SVMacLocateMissingMediaFileCell::allowedNameFilters(*audio).contains(QStringLiteral("*.jpg")));
    show->close();
}

// Each entry point has to accept a null or windowless document and simply do nothing.
TEST(MissingMediaAssistantRows, WithoutADocumentNothingIsListedOrShown)
{
    const auto controller = Controller::make(nullptr);
    EXPECT_TRUE(controller->mediaObjects().empty());
    bool done = false;
    // The callback has to run even though there is nothing to replace, or a caller waiting for it
    // would never go on.
    controller->replaceMediaFile(nullptr, QUrl::fromLocalFile(QStringLiteral("/tmp")), [&] { done = true; });
    EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
    Controller::showSheet(nullptr);
    // Created without makeWindowControllers(), so there is a document but no window to hang a
    // sheet on.
    auto windowless = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    Controller::showSheet(windowless);
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    QAction item;
    // What a pane would have of the document before its window: the document alone, no window, no command.
    SVPaneContext bare;
    bare.document = windowless;
    bare.perform = [](const QString &) { return false; };
    EXPECT_FALSE(Controller::menuItemHandlers(bare)[0].isEnabled(item));
}

TEST(MediaWarningPopovers, TheAdviceFollowsTheKindAndLocateNeedsADocument)
{
    // `kind` is the last part of the expected text key, compared with what recoveryKey() returns
    // for the object.
    struct Case {
        std::shared_ptr<SVMediaObject> object;
        const char *kind;
    };
    // A text and a map have keys of their own here, although a row's slide line calls a text layer
    // an image.
    const Case cases[] = {
        {SVModelObject::make<SVAudioObject>(nullptr, nullptr), "audio"},
        {SVModelObject::make<SVVideoObject>(nullptr, nullptr), "video"},
        {SVModelObject::make<SVTextObject>(nullptr, nullptr), "text"},
        {SVModelObject::make<SVMapObject>(nullptr, nullptr), "map"},
        {SVModelObject::make<SVImageObject>(nullptr, nullptr), "image"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SVMacLoadDurationWarningPopoverView::recoveryKey(*c.object),
                  QStringLiteral("SVMacLoadDurationWarningPopoverView.recovery.") + QLatin1String(c.kind));

    // A missing item shows the missing-file popover; one that is fine shows none.
    QWidget anchor;
    // This one object is taken through its states in turn: fine, missing file, slow to load. The
    // popover's content follows the state at the time of the call.
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    EXPECT_EQ(showMediaWarningPopover(image, anchor), nullptr);
    image->setAuthoringState(SVMediaObject::AuthoringState::missingMediaFile);
    platform::HVPopover *popover = showMediaWarningPopover(image, anchor);
    ASSERT_TRUE(popover);
    auto *content = dynamic_cast<SVMacMissingMediaFilePopoverView *>(popover->content());
    ASSERT_TRUE(content);
    // The image has no file reference, so there is no path to show.
    EXPECT_EQ(content->path(), QString());
    // The item belongs to no document: Locate opens nothing.
    content->locateButton()->click();
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    image->setAuthoringState(SVMediaObject::AuthoringState::mediaLoadTimeWarning);
    // A true third argument suppresses the load-time warning; the call below leaves it at its
    // default and gets the popover.
    EXPECT_EQ(showMediaWarningPopover(image, anchor, true), nullptr);
    popover = showMediaWarningPopover(image, anchor);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(dynamic_cast<SVMacLoadDurationWarningPopoverView *>(popover->content()));
    platform::HVPopover::closeAll();
    // The popover object is still read after closeAll(), so closing must hide it without deleting
    // it at once.
    EXPECT_FALSE(popover->isShown());
}

} // namespace
