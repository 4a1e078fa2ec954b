/*
 * Feeds key presses to the window controller and runs menu and stage commands directly, then reads
 * the playhead, the selection and the undo name. The return value of the key handler matters as
 * much as the effect: true means the key was taken, false that it goes on to others. Playback is
 * replaced by callbacks that record the request, so no show has to run. Most key tests depend on
 * the active window and its focus widget, so they activate the window first and remove their own
 * widgets before checking the next situation. The last test follows the save sheet while another
 * thread reports progress.
 */
#include "MenuFixtures.h"
#include "playback/SVDocumentPlayback.h"

#include "SVSlideshowSelectionController.h"
#include "SVUndoManager.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVProgress.h"
#include "layers/SVVisualObject.h"
#include "preferences/SVPrefs.h"
#include "sheets/SVSaveProgressSheet.h"
#include "stage/SVStageSelectionCommands.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <gtest/gtest.h>
#include <thread>

namespace {

using menufixtures::itemOf;
using menufixtures::RestoredDefault;
using menufixtures::Window;

// The document's window in front, whatever windows other tests left behind.
void activate(SVMacAuthoringDocument &document)
{
    // Shown first, then made active: Qt gives a widget the keyboard focus only inside the active
    // window.
    document.windowController()->window()->show();
    QApplication::setActiveWindow(document.windowController()->window());
}

// A list as the media browser's, in the window.
QListView *mediaBrowsersList(QWidget *window)
{
    auto *list = new QListView(window);
    // The object name is what sets this list apart from any other QListView; with Space, a plain
    // list starts the preview and this one does not.
    list->setObjectName(QStringLiteral("HVMediaBrowser.ObjectCollectionView"));
    return list;
}

// Calls the controller's handler directly, so the focus widget never receives the key itself;
// focus counts only as far as the handler looks at it. The result is false too when the document
// has no window controller. The event carries neither modifiers nor text.
bool press(SVMacAuthoringDocument &document, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return document.windowController() && document.windowController()->onKeyDown(event);
}

TEST(KeyboardCommands, EscapeAndF5StartFullScreenPlaybackFromThePreferredSlide)
{
    // The preference belongs to the whole process, so the guard is made before the rows below
    // change it.
    RestoredDefault restore(SVPrefs::playFromBeginningKey);
    // Each number is the count of layers on one slide, so this show has seven slides.
    Window window({1, 1, 1, 1, 1, 1, 1});
    auto &document = *window.document;
    activate(document);
    std::vector<qint64> starts;
    // Takes the place of the real full-screen start and records the slide it was asked to begin
    // with.
    document.windowController()->playback().fullscreenStarter = [&](qint64 slide) { starts.push_back(slide); };
    // A playhead away from 0 tells the two settings apart: from the beginning gives 0, otherwise
    // 5.
    window.controller->setPlayhead(5, false, false);
    const struct {
        int key;
        bool fromBeginning;
        qint64 start;
    } cases[] = {{Qt::Key_F5, true, 0}, {Qt::Key_F5, false, 5}, {Qt::Key_Escape, false, 5}};
    for (const auto &row : cases) {
        SVPrefs::shared().setPlayFromBeginning(row.fromBeginning);
        EXPECT_TRUE(press(document, row.key));
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.back(), row.start);
    }
    // Not while a text field has the focus, nor outside authoring.
    auto *field = new QLineEdit(document.windowController()->window());
    field->show();
    field->setFocus();
    EXPECT_FALSE(press(document, Qt::Key_Escape));
    // The field has to go before the next check, so that F5 is refused for the playback mode and
    // not for the focus.
    delete field;
    document.setMode(SVControllerMode::playback);
    EXPECT_FALSE(press(document, Qt::Key_F5));
    document.setMode(SVControllerMode::authoring);
    document.windowController()->window()->hide();
    // Still the three starts from the rows above: the two refused presses began nothing.
    EXPECT_EQ(starts.size(), 3u);
}

// Space starts the preview in the editing window wherever the focus is, a button's or a list's too, but in a
// text field or a number field, which type it, and in the media browser's list, which previews its item with
// it. Not with Ctrl or Alt, not in an empty show, not while a playback runs (the preview's own keys stop it).
TEST(KeyboardCommands, SpaceStartsThePreviewUnlessATextFieldHasTheFocus)
{
    Window window({1, 1, 1});
    auto &document = *window.document;
    activate(document);
    int starts = 0;
    document.windowController()->playback().previewStarter = [&](bool) { ++starts; };
    QWidget *documentWindow = document.windowController()->window();
    const struct {
        const char *name;
        // A factory and not a widget, so that just one of them exists while its row is checked.
        std::function<QWidget *()> focus;
        Qt::KeyboardModifiers modifiers;
        bool starts;
    } cases[] = {
        {"a plain view", [&] { return new QWidget(documentWindow); }, Qt::NoModifier, true},
        {"with Shift", [&] { return new QWidget(documentWindow); }, Qt::ShiftModifier, true},
        {"with Ctrl", [&] { return new QWidget(documentWindow); }, Qt::ControlModifier, false},
        {"with Alt", [&] { return new QWidget(documentWindow); }, Qt::AltModifier, false},
        {"a button", [&] { return new QPushButton(QStringLiteral("B"), documentWindow); }, Qt::NoModifier, true},
        {"a list", [&] { return new QListView(documentWindow); }, Qt::NoModifier, true},
        {"the media browser's list", [&] { return mediaBrowsersList(documentWindow); }, Qt::NoModifier, false},
        {"a text field", [&] { return new QLineEdit(documentWindow); }, Qt::NoModifier, false},
        {"a number field", [&] { return new QSpinBox(documentWindow); }, Qt::NoModifier, false},
    };
    for (const auto &row : cases) {
        QWidget *focus = row.focus();
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->show();
        focus->setFocus();
        // The counter runs on through all rows, so each row compares with its value just before
        // the key.
        const int before = starts;
        // Built by hand because press() sends neither modifiers nor the text that Space types.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, row.modifiers, QStringLiteral(" "));
        EXPECT_EQ(document.windowController()->onKeyDown(space), row.starts) << row.name;
        EXPECT_EQ(starts - before, row.starts ? 1 : 0) << row.name;
        // Deleted at once, so that it cannot hold the focus in the next row or in the playback
        // check after the loop.
        delete focus;
    }
    document.setMode(SVControllerMode::playback);
    EXPECT_FALSE(press(document, Qt::Key_Space)) << "in playback";
    document.setMode(SVControllerMode::authoring);
    documentWindow->hide();
}

// Left and Right step through the slides, Up and Down through the layers of the selected one, with the
// focus in a list or a scrolling strip too, which would otherwise take them; a text field keeps them.
TEST(KeyboardCommands, TheArrowsStepSlidesAndLayersUnlessATextFieldHasTheFocus)
{
    // Two slides allow the playhead positions 0, 1 and 2, the last one being the end of the show
    // behind the final slide.
    Window window({2, 1});
    auto &document = *window.document;
    activate(document);
    auto *list = new QListView(document.windowController()->window());
    list->show();
    list->setFocus();
    // The third press finds the playhead at 2 already: it stays there, yet the key still counts as
    // taken.
    for (const qint64 playhead : {1, 2, 2}) {
        EXPECT_TRUE(press(document, Qt::Key_Right)) << "the show's end takes Right without a slide to go to";
        EXPECT_EQ(window.controller->playhead(), playhead);
    }
    for (const qint64 playhead : {1, 0}) {
        EXPECT_TRUE(press(document, Qt::Key_Left));
        EXPECT_EQ(window.controller->playhead(), playhead);
    }
    const auto slide = window.slide(0);
    // Starts from the layer at index 1; Down has to end at index 0, since a lower index lies
    // further down in the stack.
    window.controller->select({slide}, {slide->objectInVisualObjectsAtIndex(1)}, {}, false);
    EXPECT_TRUE(press(document, Qt::Key_Down));
    const auto selected = window.controller->visualObjectsController()->selectedObjects();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), slide->objectInVisualObjectsAtIndex(0)) << "Down selects the layer under it";
    // While the list has the focus the arrows still work, so it is replaced by a text field to see
    // them refused.
    delete list;
    auto *field = new QLineEdit(document.windowController()->window());
    field->show();
    field->setFocus();
    EXPECT_FALSE(press(document, Qt::Key_Right));
    EXPECT_EQ(window.controller->playhead(), 0);
    delete field;
    document.windowController()->window()->hide();
}

// Nothing to preview in an empty show.
TEST(KeyboardCommands, SpaceStartsNoPreviewOfAnEmptyShow)
{
    Window window;
    auto &document = *window.document;
    activate(document);
    int starts = 0;
    document.windowController()->playback().previewStarter = [&](bool) { ++starts; };
    // The key is refused and not merely without effect, so it stays free for whatever else handles
    // Space.
    EXPECT_FALSE(press(document, Qt::Key_Space));
    EXPECT_EQ(starts, 0);
    document.windowController()->window()->hide();
}

TEST(KeyboardCommands, PageKeysStepThroughTheSlidesUntilTheyCannot)
{
    Window window({1, 1});
    auto &document = *window.document;
    activate(document);
    // At position 0 there is nothing before, so the key is not taken. Forward it goes 0, 1, 2, and
    // the third Page Down is refused, whereas Right is still taken at the end.
    EXPECT_FALSE(press(document, Qt::Key_PageUp));
    EXPECT_TRUE(press(document, Qt::Key_PageDown));
    EXPECT_TRUE(press(document, Qt::Key_PageDown));
    EXPECT_EQ(window.controller->playhead(), 2);
    EXPECT_FALSE(press(document, Qt::Key_PageDown));
    EXPECT_TRUE(press(document, Qt::Key_PageUp));
    EXPECT_EQ(window.controller->playhead(), 1);
    // A key without a command here must be passed on.
    EXPECT_FALSE(press(document, Qt::Key_A));
}

// Delete in the media browser's list deletes the storyboard's selection; with nothing selected the key goes
// on.
TEST(KeyboardCommands, DeleteInTheMediaBrowsersListDeletesTheStoryboardsSelection)
{
    Window window({1, 1, 1});
    auto &document = *window.document;
    activate(document);
    QListView *list = mediaBrowsersList(document.windowController()->window());
    list->show();
    list->setFocus();
    // Nothing is selected in the storyboard yet, so the controller leaves the key alone although
    // the list has the focus.
    EXPECT_FALSE(press(document, Qt::Key_Delete));
    // The range covers one slide, which leaves two of the three after the deletion.
    window.controller->selectionController()->selectSlideObjectsInRange({1, 1});
    EXPECT_TRUE(press(document, Qt::Key_Delete));
    // Lets work that the command has put on the main queue finish before the slides are counted.
    testsupport::drainMainQueue();
    EXPECT_EQ(window.controller->countOfSlideObjects(), 2);
    delete list;
    document.windowController()->window()->hide();
}

TEST(KeyboardCommands, SelectAllAndDeselectAllCoverEveryKindAndNameTheStep)
{
    Window window({2, 1, 3});
    // Moved off 0 so that the playhead found at 0 afterwards is the command's doing; the same is
    // done again before deselecting.
    window.controller->setPlayhead(2, false, false);
    stagecommands::selectAll(window.document->windowController()->paneContext());
    const auto &controller = *window.controller;
    // Three slides holding 2 + 1 + 3 layers make 3 and 6.
    EXPECT_EQ(controller.slideObjectsController()->selectedObjectCount(), 3);
    EXPECT_EQ(controller.visualObjectsController()->selectedObjectCount(), 6);
    EXPECT_EQ(controller.transitionObjectsController()->selectedObjectCount(),
              qsizetype(controller.transitionObjects().size()));
    EXPECT_EQ(controller.playhead(), 0);
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Selection"));
    window.controller->setPlayhead(2, false, false);
    stagecommands::deselectAll(window.document->windowController()->paneContext());
    EXPECT_EQ(controller.slideObjectsController()->selectedObjectCount(), 0);
    EXPECT_EQ(controller.visualObjectsController()->selectedObjectCount(), 0);
    EXPECT_EQ(controller.playhead(), 0);
}

// Edit > Select All with the keyboard in a list of the window (the media browser's pictures) selects the
// list's items, and Deselect All clears them; the slideshow's selection stays.
TEST(KeyboardCommands, SelectAllActsOnAFocusedListOfTheWindow)
{
    Window window({1, 1});
    auto &document = *window.document;
    activate(document);
    // The view does not own its model. This one lives on the stack and is declared before the
    // list, which is deleted further down while the model still exists.
    QStringListModel pictures({QStringLiteral("Beach"), QStringLiteral("Dunes"), QStringLiteral("Pier")});
    auto *list = new QListView(document.windowController()->window());
    list->setModel(&pictures);
    // The view's default mode allows a single item only, so selecting all three needs this.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->show();
    list->setFocus();
    // Validates first, as a menu does before it lets an item be chosen. The ASSERT in here leaves
    // only the lambda.
    const auto choose = [&](const char *identifier) {
        QAction &item = itemOf(window, QString::fromLatin1(identifier));
        ASSERT_TRUE(document.windowController()->menuTable().validate(item)) << identifier;
        document.windowController()->menuTable().perform(item);
    };
    choose("edit.select-all");
    EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 3);
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 0);
    choose("edit.deselect-all");
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    delete list;
    // The same item now finds no focused list and falls back to the slideshow, whose two slides
    // become selected.
    choose("edit.select-all");
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 2) << "without the list";
    document.windowController()->window()->hide();
}

TEST(KeyboardCommands, PlaceholderToggleFlipsEachLayer)
{
    Window window({2});
    const auto slide = window.slide(0);
    const auto a = slide->objectInVisualObjectsAtIndex(0);
    const auto b = slide->objectInVisualObjectsAtIndex(1);
    // One layer starts on and the other off. Each must change to its opposite; setting both to one
    // value would fail one of the two checks.
    a->setIsPlaceholder(true);
    window.controller->select({slide}, {a, b}, {}, false);
    window.undo().removeAllActions();
    stagecommands::toggleIsPlaceholder(window.document->windowController()->paneContext());
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_TRUE(b->isPlaceholder());
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Is Placeholder"));
}

TEST(KeyboardCommands, TheSaveSheetFollowsAProgressChangedOnAnotherThread)
{
    Window window({1});
    SVSaveProgressSheet &saveProgress = window.document->windowController()->saveProgress();
    // A negative total stands for an amount of work not known yet.
    const auto progress = SVProgress::makeDiscrete(-1);
    // Filled by show() and kept here until the sheet is hidden, because these hold the
    // subscriptions to the progress.
    std::vector<platform::Cancellable> observers;
    saveProgress.show(progress, observers);
    auto *sheet = qobject_cast<QProgressDialog *>(saveProgress.sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Saving Slideshow"));
    EXPECT_EQ(sheet->maximum(), 0); // indeterminate while the total is unknown
    // The writer touches only the progress. Widgets belong to the main thread, so the sheet can
    // follow only once that thread runs its events.
    std::thread writer([&] {
        progress->setTotalUnitCount(4);
        progress->setCompletedUnitCount(1);
        progress->setLocalizedDescription(QStringLiteral("Copying files"));
    });
    // All three changes are made before the wait starts, so nothing is written to the progress
    // while the sheet catches up.
    writer.join();
    // One of four units is a quarter, shown as 250: the sheet counts in thousandths.
    ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->maximum() > 0 && sheet->value() == 250; }));
    EXPECT_EQ(sheet->labelText(), QStringLiteral("Copying files"));
    saveProgress.hide();
    // After hide() the controller has no sheet any more, so the pointer taken above must not be
    // used from here on.
    EXPECT_EQ(saveProgress.sheet(), nullptr);
    observers.clear();
}

} // namespace
