/*
 * Drives in-place text editing on the stage from the opening double-click to the write-back into
 * the layer. Most tests build a fresh TextStage, open the editor on its "Hello" layer, act through
 * key events, menu items or handles, end the edit, and then compare the model's string or width
 * with the undo stack. Typed text lives in the editor first and reaches the layer after a pause or
 * at the end of the edit, so where a check stands relative to endEditing() matters. Tests that
 * inspect undo clear the stack once the setup is done, which leaves only the steps under test.
 * Handlers replaced for a test are shared beyond it and are put back before the locals they
 * capture go away.
 */
#include "StageTextFixtures.h"

#include "pane/SVMacAuthoringDocument.h"
#include "shell/SVMacAppDelegate.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextControlPoint.h"
#include "stage/SVMacAuthoringTextFrameView.h"
#include "stage/SVMacAuthoringTextView.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "SVAuthoringSlideshowController.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/UndoManager.h"
#include "tokens/SVTextTokenObserver.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using stagetextfixtures::TextStage;

// The item of the document window's menu bar.
QAction &menuItem(SVMacAuthoringDocument &document, const QString &identifier)
{
    // Both lookups search the whole object tree, and the item is matched by its object name, so an
    // action nested in a submenu is found too.
    QAction *item = document.windowController()->window()->findChild<QMenuBar *>()->findChild<QAction *>(identifier);
    // Callers take a reference, so a missing item has to stop the test here. The exception carries
    // the identifier into the failure message.
    if (!item)
        throw std::runtime_error(identifier.toStdString() + " is not in the menu bar");
    return *item;
}

// Covers the whole life of one edit: what opens, where the editor and its decorations lie, how
// they follow the layer, and what is left after the end.
TEST(StageTextEditing, ADoubleClickOnATextLayerEditsItsTextInPlace)
{
    TextStage fixture;
    auto &sidebar = *fixture.show.document->windowController()->sidebarTabs();
    std::vector<std::optional<int>> tabs;
    // The recording lambda stands in for the sidebar's real handler while the edit begins, so the
    // request for a tab is counted without being carried out.
    const auto savedTab =
        std::exchange(sidebar.setSelectedTab, [&tabs](std::optional<int> tab) { tabs.push_back(tab); });
    fixture.beginEditing();
    // Put back at once: the lambda holds a reference to tabs, which is destroyed before the
    // fixture, whose destructor still ends editing and drains the queue.
    sidebar.setSelectedTab = savedTab;
    // An assertion rather than an expectation, because the checks below dereference the editor,
    // which exists only during an edit.
    ASSERT_TRUE(fixture.stage->isEditing());
    EXPECT_EQ(tabs.size(), 1u) << "the options sidebar shows";
    ASSERT_TRUE(fixture.stage->canInsertPlaceholder());
    EXPECT_EQ(fixture.editor()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(fixture.editor()->textCursor().selectedText(), QStringLiteral("Hello")) << "all of it is selected";
    EXPECT_EQ(fixture.stage->editingTextObject(), fixture.text);
    EXPECT_TRUE(fixture.rendererHidden()) << "the rendered text gives way to the editor";
    EXPECT_EQ(fixture.stage->containerViewController()->targetVisualObject(), fixture.text);
    // The editor lies on the layer's centre, one text unit being zoom x stage scale view points.
    const auto *transform = fixture.stage->editingTransformView();
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->origin(), fixture.stage->viewPoint({400, 100}));
    // The fixture never sets a zoom on the layer, so the stage scale alone is expected here.
    EXPECT_DOUBLE_EQ(transform->scale(), fixture.stage->stageScaleFactor());
    EXPECT_TRUE(transform->geometry().contains(fixture.stage->viewPoint({400, 100}).toPoint()));
    // Around the text: the frame 2 units out, a handle of 8.5 window points on the middle of each side.
    const QRect text = fixture.editor()->geometry();
    const auto frames = SVMacAuthoringTextView::subviewsOf<SVMacAuthoringTextFrameView>(transform->content());
    ASSERT_EQ(frames.size(), 1u);
    const auto *frame = frames.front();
    // For a text of 100 x 40 at (0, 0) the frame is 104 x 44 at (-2, -2).
    EXPECT_EQ(frame->geometry(), text.adjusted(-2, -2, 2, 2));
    const auto handles = SVMacAuthoringTextView::subviewsOf<SVMacAuthoringTextControlPoint>(transform->content());
    ASSERT_EQ(handles.size(), 2u);
    // The anchor's x is 0 for the left side and 1 for the right, which puts the expected centre on
    // text.left() or one full text width further. One unit of tolerance absorbs the whole-number
    // widget geometry.
    for (const auto *handle : handles) {
        const QPointF centre = QRectF(handle->geometry()).center();
        EXPECT_NEAR(centre.x(), text.left() + handle->superviewAnchor().x() * text.width(), 1.0);
        EXPECT_NEAR(centre.y(), text.top() + 0.5 * text.height(), 1.0);
        // The handle's width is a whole number of text units, so it can miss 8.5 by up to one
        // unit, which is scale() window points. At a scale of 0.6, 14 units give 8.4, which
        // passes.
        EXPECT_NEAR(handle->width() * transform->scale(), 8.5, transform->scale());
        EXPECT_DOUBLE_EQ(handle->borderWidth() * transform->scale(), 0.5) << "half a window point at any zoom";
    }

    // The layer moved elsewhere (by the control bar, say) takes the editor along.
    fixture.transform()->setX(200);
    fixture.transform()->setRotation(30);
    // The model changes at once, but the checks on the editor's place wait until the queued work
    // has run.
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.stage->editingTransformView()->origin(), fixture.stage->viewPoint({200, 100}));
    EXPECT_DOUBLE_EQ(fixture.stage->editingTransformView()->rotation(), 30);

    fixture.stage->endEditing();
    EXPECT_FALSE(fixture.stage->isEditing());
    EXPECT_FALSE(fixture.stage->canInsertPlaceholder());
    EXPECT_FALSE(fixture.rendererHidden());
    EXPECT_EQ(fixture.stage->editingLayerRenderer() != nullptr, true) << "the renderer is kept after the end";
}

// The text goes from "Hello" to "Bye" in the model only at endEditing(), however many keys were
// pressed.
TEST(StageTextEditing, TypedTextIsWrittenBackAsOneUndoStepAndUndoRestoresIt)
{
    TextStage fixture;
    fixture.beginEditing();
    ASSERT_TRUE(fixture.stage->isEditing());
    // Cleared after the edit has begun, so that the canUndo() check at the end speaks only of the
    // typing.
    fixture.undo()->removeAllActions();
    // Beginning an edit selects the whole text, so the first key replaces "Hello" and the other
    // two append.
    fixture.type(QStringLiteral("Bye"));
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello")) << "nothing is written while the user types";
    EXPECT_TRUE(fixture.stage->hasUncommitedTextEditingChanges());
    fixture.stage->endEditing();
    EXPECT_EQ(fixture.string(), QStringLiteral("Bye"));
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Edit Text"));
    EXPECT_TRUE(fixture.show.document->isDocumentEdited());

    fixture.undo()->undo();
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_FALSE(fixture.undo()->canUndo()) << "the typing was a single step";
    // The fixture cleared the change count, so undoing the one step brings it back to unedited. A
    // further change counted by opening or ending the edit would show here.
    EXPECT_FALSE(fixture.show.document->isDocumentEdited());
}

// Opening the editor and closing it again must not look like a change, whichever way it is closed.
TEST(StageTextEditing, AnEditWithoutTypingLeavesNoStepAndACleanDocument)
{
    // Ended by the keypad's Enter key, by the document before a command, and by playback.
    const std::function<void(TextStage &)> endings[] = {
        [](TextStage &f) { f.key(Qt::Key_Enter, Qt::KeypadModifier); },
        [](TextStage &f) { f.show.document->windowController()->endTextEditing({}); },
        [](TextStage &f) { f.show.document->windowController()->endTextEditing({.insideOpenUndoGroup = true}); },
        [](TextStage &f) { f.stage->setMode(SVControllerMode::playback); },
    };
    // A new fixture for each ending keeps one ending's mode, focus and undo state out of the next.
    for (const auto &end : endings) {
        TextStage fixture;
        fixture.beginEditing();
        ASSERT_TRUE(fixture.stage->isEditing());
        fixture.undo()->removeAllActions();
        // The undo stack and the change count are reset separately; both start empty here, so
        // whatever shows up afterwards comes from the ending itself.
        fixture.show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
        end(fixture);
        testsupport::drainMainQueue();
        EXPECT_FALSE(fixture.stage->isEditing());
        EXPECT_FALSE(fixture.undo()->canUndo());
        EXPECT_FALSE(fixture.show.document->isDocumentEdited());
        EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
        // The playback ending leaves the stage in playback mode. Authoring is restored before the
        // fixture's destructor runs; for the other endings this sets the mode they already had.
        fixture.stage->setMode(SVControllerMode::authoring);
    }
}

// The counterpart of the test above: with typing still unwritten, each ending has to store it
// under the same undo name instead of dropping it or waiting for the pause.
TEST(StageTextEditing, EveryEndingWritesPendingTypingAtOnce)
{
    const std::function<void(TextStage &)> endings[] = {
        [](TextStage &f) { f.key(Qt::Key_Enter, Qt::KeypadModifier); },
        [](TextStage &f) { f.show.document->windowController()->endTextEditing({}); },
        // As the start of playback ends it, and the stage's own change of mode.
        [](TextStage &f) { f.show.document->windowController()->endTextEditing({.clearAnyFocus = true}); },
        [](TextStage &f) { f.stage->setMode(SVControllerMode::playback); },
        // Another layer selected ends the edit of this one.
        [](TextStage &f) { f.show.controller().select({f.show.controller().slideObjects()[0]}, {f.photo}, {}, true); },
    };
    // No time is given for the pause to pass: the ending follows the typing directly, so "Hi" can
    // reach the model only through the ending and the work it queued.
    for (const auto &end : endings) {
        TextStage fixture;
        fixture.beginEditing();
        ASSERT_TRUE(fixture.stage->isEditing());
        fixture.type(QStringLiteral("Hi"));
        end(fixture);
        testsupport::drainMainQueue();
        EXPECT_FALSE(fixture.stage->isEditing());
        EXPECT_EQ(fixture.string(), QStringLiteral("Hi"));
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Edit Text"));
        fixture.stage->setMode(SVControllerMode::authoring);
    }
}

// The write-back by pause has to happen while the editor stays open, and must not split the typing
// into several undo steps.
TEST(StageTextEditing, TypingIsWrittenAPauseAfterTheLastKey)
{
    TextStage fixture;
    fixture.beginEditing();
    ASSERT_TRUE(fixture.stage->isEditing());
    fixture.undo()->removeAllActions();
    // "Ab" replaces the selected "Hello" and "c" follows as a separate burst. The model still
    // holds "Hello" right after both, since neither burst is written on its own.
    fixture.type(QStringLiteral("Ab"));
    fixture.type(QStringLiteral("c"));
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    // Waiting on the model's string keeps the length of the pause out of the test.
    ASSERT_TRUE(testsupport::spinUntil([&] { return fixture.string() == QStringLiteral("Abc"); }));
    EXPECT_FALSE(fixture.stage->hasUncommitedTextEditingChanges());
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Edit Text"));
    EXPECT_TRUE(fixture.stage->isEditing()) << "the write-back does not end the edit";

    // Ending after the write-back adds nothing; one undo goes back to the text before the typing.
    fixture.stage->endEditing();
    // One undo leads from "Abc" straight to "Hello", with no stop at "Ab". If endEditing() had
    // recorded a second step, canUndo() would still be true.
    fixture.undo()->undo();
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_FALSE(fixture.undo()->canUndo());
}

// An emptied text gives up its fixed width. Both changes belong to one step, so a single undo has
// to bring back the string and the width together.
TEST(StageTextEditing, DeletingAllTextDropsTheFixedWidthInTheSameStep)
{
    TextStage fixture;
    fixture.text->setWidth(300);
    // Setting the width is itself undoable, so its step is dropped here; the undo below must
    // restore 300 from the edit's own step.
    fixture.undo()->removeAllActions();
    fixture.beginEditing();
    ASSERT_TRUE(fixture.stage->isEditing());
    // The whole text is selected when the edit begins, so one Delete empties it.
    fixture.key(Qt::Key_Delete);
    fixture.stage->endEditing();
    EXPECT_EQ(fixture.string(), QString());
    // storedWidth() is empty when no width is fixed, while width() gives a number that can be
    // compared after the undo.
    EXPECT_FALSE(fixture.text->storedWidth());
    fixture.undo()->undo();
    EXPECT_EQ(fixture.string(), QStringLiteral("Hello"));
    EXPECT_DOUBLE_EQ(fixture.text->width(), 300);
}

TEST(StageTextEditing, PlaceholdersGoAtTheCaretOrReplaceTheSelection)
{
    // The expected text is built from the observer's own token string, so the rows hold in
    // whatever language the token is localized.
    const QString token =
        SVTextTokenObserver::classNamed(QStringLiteral("SVTextTokenObserverSlideshowTitle"))->localizedTokenString();
    // With an empty token, the row that puts the caret at the end would expect plain "Hello" and
    // could no longer tell an insertion from none.
    ASSERT_FALSE(token.isEmpty());
    // The rows cover a caret at the end, a selection of "ell" (1 to 4) that leaves "H" and "o"
    // around the token, a key with a module prefix, and an unknown key. The last one selects the
    // whole text to show that a refused insertion does not delete the selection.
    const struct {
        QString key;
        int selectionStart;
        int selectionEnd;
        QString expected;
    } cases[] = {
        {QStringLiteral("SVTextTokenObserverSlideshowTitle"), 5, 5, QStringLiteral("Hello") + token},
        {QStringLiteral("SVTextTokenObserverSlideshowTitle"), 1, 4, QStringLiteral("H") + token + QStringLiteral("o")},
        {QStringLiteral("SlidoviaCore.SVTextTokenObserverSlideshowTitle"), 0, 0, token + QStringLiteral("Hello")},
        {QStringLiteral("SVTextTokenObserverNoSuchThing"), 0, 5, QStringLiteral("Hello")},
    };
    for (const auto &row : cases) {
        TextStage fixture;
        fixture.beginEditing();
        ASSERT_TRUE(fixture.stage->isEditing());
        fixture.undo()->removeAllActions();
        QTextCursor cursor = fixture.editor()->textCursor();
        // The first call moves caret and anchor together, the second moves only the caret. Equal
        // positions therefore give a bare caret and clear the initial selection of the whole text.
        cursor.setPosition(row.selectionStart);
        cursor.setPosition(row.selectionEnd, QTextCursor::KeepAnchor);
        fixture.editor()->setTextCursor(cursor);
        fixture.stage->insertPlaceholder(row.key);
        EXPECT_EQ(fixture.editor()->toPlainText(), row.expected) << row.key.toStdString();
        fixture.stage->endEditing();
        EXPECT_EQ(fixture.string(), row.expected);
        // Only the row with the unknown key expects "Hello" unchanged, so this comparison
        // separates it from the rows that must leave a named step.
        if (row.expected != QStringLiteral("Hello"))
            EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Insert Placeholder"));
        else
            EXPECT_FALSE(fixture.undo()->canUndo()) << "an unknown token inserts nothing";
    }
}

// Names come from the file names of the slide's photos, in layer order, one per line with a line
// break after the last.
TEST(StageTextEditing, ImageCreditsListEachStockPhotographerOnce)
{
    TextStage fixture;
    auto &controller = fixture.show.controller();
    const auto slide = controller.slideObjects()[0];
    // "john-doe-abc123-unsplash" gives "John Doe" and "pexels-jane-roe-12345" gives "Jane Roe":
    // the id and the service's word fall away. "pexels.jpg" holds no name and "holiday.jpg" no
    // service, so neither gives a line. "JOHN-DOE-xyz" is the first name again in other letter
    // case and is not repeated.
    const QString names[] = {QStringLiteral("john-doe-abc123-unsplash.jpg"),
                             QStringLiteral("pexels-jane-roe-12345.jpg"),
                             QStringLiteral("pexels.jpg"),
                             QStringLiteral("holiday.jpg"),
                             QStringLiteral("JOHN-DOE-xyz-unsplash.jpg"),
                             QStringLiteral("pexels-max-1.jpg")};
    // Counting up from 0 puts the photos in the order of the array, below the fixture's own
    // layers, so the expected credits follow that order.
    qsizetype index = 0;
    for (const QString &name : names)
        controller.insert(authoringfixtures::photo(*fixture.show.document, name), slide, index++);
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.stage->imageCredits(), QStringLiteral("John Doe\nJane Roe\nMax\n"));

    fixture.beginEditing();
    ASSERT_TRUE(fixture.stage->isEditing());
    QTextCursor cursor = fixture.editor()->textCursor();
    // Drops the initial selection; otherwise the credits would replace "Hello" instead of going in
    // front of it.
    cursor.setPosition(0);
    fixture.editor()->setTextCursor(cursor);
    fixture.stage->insertImageCredits();
    fixture.stage->endEditing();
    EXPECT_EQ(fixture.string(), QStringLiteral("John Doe\nJane Roe\nMax\nHello"));
}

// What a double-click does depends on the layer it hits: text opens the editor, a photo with its
// mask on toggles mask editing, and a lock stops both.
TEST(StageTextEditing, LockedLayersIgnoreTheDoubleClickAndMaskLayersSwitchMaskEditing)
{
    {
        TextStage fixture;
        fixture.text->setLocked(true);
        fixture.beginEditing();
        EXPECT_FALSE(fixture.stage->isEditing());
    }
    // The photo under the text, with its mask on: mask editing switches on and off; locked it stays off.
    TextStage fixture;
    fixture.photo->effectMask()->setEnabled(true);
    fixture.undo()->removeAllActions();
    fixture.show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    const auto container = fixture.stage->containerViewController();
    // This point lies far from the text layer's centre at (400, 100), so the click reaches the
    // photo that covers the stage.
    fixture.doubleClick({-600, -300});
    EXPECT_TRUE(container->isEditingMask());
    EXPECT_FALSE(fixture.stage->isEditing());
    fixture.doubleClick({-600, -300});
    EXPECT_FALSE(container->isEditingMask());
    // Mask editing is off at this moment, so an unlocked photo would switch it on with the next
    // double-click. That makes the last check a real test of the lock.
    fixture.photo->setLocked(true);
    fixture.doubleClick({-600, -300});
    EXPECT_FALSE(container->isEditingMask());
}

// The text stays centred on its layer, so moving one side by some distance moves the other side as
// far the opposite way, and the width changes by double.
TEST(StageTextEditing, TheWidthHandlesChangeTheWidthByTwiceTheirTravel)
{
    // Outward travel is positive on the right handle (anchor 1) and negative on the left (anchor
    // 0), hence 20 and -20 both give 40, while 8 on the left narrows by 16. The last row pulls far
    // past the centre to reach the minimum width.
    const struct {
        double anchorX;
        double travel;
        double expectedGrowth;
    } cases[] = {{1.0, 20, 40}, {0.0, -20, 40}, {0.0, 8, -16}, {1.0, -10000, -20000}};
    for (const auto &row : cases) {
        TextStage fixture;
        fixture.beginEditing();
        ASSERT_TRUE(fixture.stage->isEditing());
        auto *transform = fixture.stage->editingTransformView();
        SVMacAuthoringTextControlPoint *handle = nullptr;
        // The anchors are exactly 0.0 and 1.0, so comparing the doubles with == is reliable here.
        for (auto *point : SVMacAuthoringTextView::subviewsOf<SVMacAuthoringTextControlPoint>(transform->content()))
            if (point->superviewAnchor().x() == row.anchorX)
                handle = point;
        ASSERT_TRUE(handle);
        // Cleared after the edit has begun, so the drag is the only step on the stack.
        fixture.undo()->removeAllActions();
        const double startWidth = fixture.editor()->frameSize().width();
        const double startHeight = fixture.editor()->frameSize().height();
        // Screen points `travel` text units apart along x, taken at the press as a mouse would give them (the
        // travels are whole screen points: the window system gives no fractions).
        const double k = transform->scale();
        // The drag is given in global coordinates because the handle itself moves while the text
        // is resized. Only the distance from this point counts: the events are sent straight to
        // the handle, so the press need not lie on it.
        const QPointF pressedAt = transform->parentWidget()->mapToGlobal(transform->origin());
        const auto sendTo = [&](QEvent::Type type, double x) {
            // Travel is in text units and k turns it into screen points: at a scale of 0.5, a
            // travel of 20 is 10 points.
            const QPointF at = pressedAt + QPointF(x * k, 0);
            QMouseEvent event(type, handle->mapFromGlobal(at), at, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        sendTo(QEvent::MouseButtonPress, 0);
        EXPECT_TRUE(handle->isMouseDown());
        sendTo(QEvent::MouseMove, row.travel);
        sendTo(QEvent::MouseButtonRelease, row.travel);
        EXPECT_FALSE(handle->isMouseDown());
        // Never narrower than 32 units.
        const double expected = std::max(32.0, startWidth + row.expectedGrowth);
        EXPECT_NEAR(fixture.text->width(), expected, 1e-6);
        const double inset = fixture.text->effectiveTextInset().width();
        // The editor is wider than the text by the inset on both sides, rounded up to a whole
        // unit: with an inset of 4, a width of 32 gives 40.
        EXPECT_NEAR(fixture.editor()->frameSize().width(), std::ceil(expected + 2 * inset), 1.0);
        EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Text Width"));

        fixture.undo()->undo();
        // The fixture's text never had a fixed width, so undo has to remove the stored value and
        // not merely set the earlier number.
        EXPECT_FALSE(fixture.text->storedWidth()) << "the width and the editor's size come back in one step";
        EXPECT_DOUBLE_EQ(fixture.editor()->frameSize().width(), startWidth);
        EXPECT_DOUBLE_EQ(fixture.editor()->frameSize().height(), startHeight);
        EXPECT_FALSE(fixture.undo()->canUndo());
    }
}

// A handle that was given no gesture must still accept mouse events and keep its pressed state
// right.
TEST(StageTextEditing, AHandleWithoutAGestureOnlyTracksThePress)
{
    QWidget carrier;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's child
    // list. In the other order the parent would delete an object on the stack.
    SVMacAuthoringTextControlPoint handle(&carrier);
    EXPECT_EQ(handle.superviewAnchor(), QPointF(0.0, 0.5));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(6, 6), QPointF(6, 6), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&handle, &event);
        // Pressed after the press, still pressed after the move, and released only by the release.
        EXPECT_EQ(handle.isMouseDown(), type != QEvent::MouseButtonRelease);
    }
}

TEST(StageTextEditing, TheHandlersAroundAnEditAreCalled)
{
    int began = 0;
    int ended = 0;
    auto &willBegin = SVMacAuthoringStageViewController::willBeginTextEditingHandler();
    auto &didEnd = SVMacAuthoringStageViewController::didEndTextEditingHandler();
    // The handlers are static and serve all stage controllers. The lambdas refer to local
    // counters, so the earlier handlers have to be back before the test returns.
    const auto savedBegin = std::exchange(willBegin, [&] { ++began; });
    const auto savedEnd = std::exchange(didEnd, [&] { ++ended; });
    {
        // The inner block destroys the fixture, whose destructor calls endEditing() once more,
        // while the counters and the recording handlers are still in place.
        TextStage fixture;
        fixture.beginEditing();
        EXPECT_EQ(began, 1);
        EXPECT_EQ(ended, 0);
        fixture.stage->endEditing();
        fixture.stage->endEditing();
        EXPECT_EQ(ended, 1) << "ending twice ends once";
    }
    willBegin = savedBegin;
    didEnd = savedEnd;
}

TEST(StageTextEditing, WhileTextIsEditedCtrlIIsNoLongerGetInfo)
{
    SVMacAppDelegate::shared(); // it installs the handlers
    TextStage fixture;
    // Collects the shortcut of each Get Info item in the menu bars of the top-level windows, so an
    // item that kept the key in another window would be noticed too.
    const auto getInfoKeys = [] {
        QStringList keys;
        for (QWidget *window : QApplication::topLevelWidgets())
            for (QMenuBar *menuBar : window->findChildren<QMenuBar *>())
                for (QAction *item : menuBar->findChildren<QAction *>(QStringLiteral("window.get-info")))
                    keys << item->shortcut().toString();
        return keys;
    };
    QAction &italic = menuItem(*fixture.show.document, QStringLiteral("edit.format.italic"));
    ASSERT_FALSE(getInfoKeys().isEmpty()) << "the document window has its menu bar";
    EXPECT_TRUE(getInfoKeys().contains(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(italic.shortcut().isEmpty());
    fixture.beginEditing();
    EXPECT_FALSE(getInfoKeys().contains(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(italic.shortcut().toString(), QStringLiteral("Ctrl+I"));
    fixture.stage->endEditing();
    EXPECT_TRUE(getInfoKeys().contains(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(italic.shortcut().isEmpty());
}

// Bold and Italic work through the menu table on the editor's selection, and their result reaches
// the layer as a font face when the edit ends.
TEST(StageTextEditing, TheFormatItemsActOnTheEditedText)
{
    TextStage fixture;
    SVMacAuthoringDocument &document = *fixture.show.document;
    QAction &bold = menuItem(document, QStringLiteral("edit.format.bold"));
    QAction &italic = menuItem(document, QStringLiteral("edit.format.italic"));
    EXPECT_FALSE(document.windowController()->menuTable().validate(bold)) << "no text to format";
    EXPECT_FALSE(document.windowController()->menuTable().validate(italic));

    fixture.beginEditing();
    ASSERT_TRUE(fixture.stage->isEditing());
    // The style applies to the selection, so the whole text is selected explicitly before the
    // commands.
    fixture.editor()->selectAll();
    ASSERT_TRUE(document.windowController()->menuTable().validate(italic));
    EXPECT_FALSE(italic.isChecked());
    document.windowController()->menuTable().perform(italic);
    document.windowController()->menuTable().perform(bold);
    // The items are validated again after both commands, before their check marks are read.
    ASSERT_TRUE(document.windowController()->menuTable().validate(bold));
    ASSERT_TRUE(document.windowController()->menuTable().validate(italic));
    EXPECT_TRUE(bold.isChecked());
    EXPECT_TRUE(italic.isChecked());
    fixture.stage->endEditing();
    ASSERT_TRUE(fixture.text->text());
    // The two styles add up in one face; the later Bold does not displace the Italic applied
    // before it.
    EXPECT_EQ(fixture.text->text()->fontFace(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Edit Text"));

    // Once more takes the style off again.
    fixture.beginEditing();
    fixture.editor()->selectAll();
    document.windowController()->menuTable().perform(italic);
    fixture.stage->endEditing();
    // Only Italic was performed this time, so Bold has to survive: "Bold Italic" becomes "Bold".
    EXPECT_EQ(fixture.text->text()->fontFace(), QStringLiteral("Bold"));
}

} // namespace
