/*
 * Drives the storyboard's slide tiles with simulated clicks, drags and keys and checks what they
 * do to the slides, the chapters and the undo stack. TileShow puts a show on screen and turns
 * places on a tile or label into root view points, which the event helpers then take. Most tests
 * follow one order: prepare the slides, let the layout settle, clear the undo stack, act, compare,
 * then undo and compare again. The clearing matters, since the checks expect exactly the step of
 * the action under test. Where the input itself is the subject, as with typed texts, the tile's
 * method is called directly.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "assistants/SVMacMissingAudioMarkerPopoverView.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVStoryboardEditCommands.h"
#include "storyboard/SVTemporaryTextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <cmath>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::click;
using storyboardfixtures::doubleClick;
using storyboardfixtures::drag;
using storyboardfixtures::pressKey;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using storyboardfixtures::typeText;
using ContinueType = SVSlideObject::ContinueType;
using ViewMode = SVMacStoryboardViewMode;

// The user default for new slides, put back after each test that drags or types a duration.
struct DefaultDurationKeeper {
    // Read when the keeper is made, so it must stand before the first line that changes the
    // default. Declared first in a test, it is also destroyed last, after the show.
    double kept = SVSlideObject::defaultDuration();
    ~DefaultDurationKeeper() { SVSlideObject::setDefaultDuration(kept); }
};

// A show of slides with one photo each, its storyboard on screen in the given mode.
struct TileShow : CommandShow {
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    explicit TileShow(std::initializer_list<int> layerCounts, ViewMode mode = ViewMode::timeline)
        : CommandShow(layerCounts), storyboard(document->windowController()->storyboardViewController())
    {
        // The tiles need a laid out scene before they can be asked for frames: the show goes on
        // screen first, then the mode is set, then the layout settles. The undo stack is emptied
        // last, so that a test starts without steps from this setup.
        showScene(document, *storyboard, QSize(1400, 420));
        QWidget *window = document->windowController()->window();
        // Qt gives the keyboard focus to widgets of the active window, and the label tests type
        // into fields and watch the focus leave them.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        storyboard->setViewMode(mode);
        settle(*storyboard);
        undo().removeAllActions();
    }
    // Looked up anew at each call, from the slide that stands at the index now, so no test holds
    // on to a view across a change of layout.
    SVMacStoryboardSlideView *tile(int index) const { return storyboard->slideView(slide(index)); }
    SVMacStoryboardRootView *root() const { return storyboard->rootView(); }
    // A point of a tile, in the root view, in its header band above the cells.
    QPointF inTile(int index, QPointF point) const
    {
        auto *view = tile(index);
        // x is taken as it is, y counts from the top of the tile's bounding rectangle, which need
        // not be 0. A y of 4 lands in the header band, a y of 40 further down on the tile.
        return view->mapToParent(QPointF(point.x(), view->boundingRect().top() + point.y()));
    }
    // The middle of the edge's own rectangle across, 4 below the tile's top. Ask for it again
    // after each change of a duration, since the edge moves with it.
    QPointF rightEdge(int index) const { return inTile(index, QPointF(tile(index)->rightEdge().center().x(), 4.0)); }
    QPointF leftEdge(int index) const { return inTile(index, QPointF(tile(index)->leftEdge().center().x(), 4.0)); }
    // A point of a label, in the root view.
    QPointF onLabel(SVMacStoryboardLabel *label, SVMacStoryboardLabelTrack *track, QPointF offset) const
    {
        // The label's frame is in the track's coordinates, hence the mapping from the track and
        // not from the tile. The offset counts from the label's top left corner and may be
        // negative or larger than the label, which the toggle test uses to aim just outside it.
        return track->mapToItem(root(), label->frame().topLeft() + offset);
    }
    QPointF onTopLabel(int index, QPointF offset) const
    {
        return onLabel(tile(index)->topLabel(), storyboard->playhead().topLabelTrack(), offset);
    }
    QPointF onBottomLabel(int index) const
    {
        auto *label = tile(index)->bottomLabel();
        return onLabel(label, storyboard->playhead().bottomLabelTrack(), label->boundingRect().center());
    }
    // Gives the slide a named chapter and empties the undo stack, so that making the chapter is
    // not taken for a step of the test. Steps made before the call are lost too.
    std::shared_ptr<SVChapterObject> addChapter(int index, const QString &name) const
    {
        controller->addChapterObject(slide(index));
        slide(index)->chapterObject()->setName(name);
        settle(*storyboard);
        undo().removeAllActions();
        return slide(index)->chapterObject();
    }
    bool hasUndo() const { return undo().canUndo(); }
};

// A press at a point of the root view, as the root view hands it to the gestures.
QMouseEvent pressAt(QPointF rootPoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The same point serves as local, scene and global position, so the event suits code that
    // reads the point in root view coordinates, whatever the window's place on the screen.
    return QMouseEvent(QEvent::MouseButtonPress, rootPoint, rootPoint, rootPoint, button, button, modifiers);
}

// Finds a gesture by its exact name, parentheses included, among the authoring gestures or, on
// request, the playback ones. The result is a copy and does not depend on the list it came from.
std::optional<SVMacGesture> gestureNamed(const SVMacGestureMixin &view, const char *name, bool playback = false)
{
    for (const SVMacGesture &gesture : playback ? view.potentialPlaybackGestures() : view.potentialAuthoringGestures())
        if (gesture.name == QLatin1String(name))
            return gesture;
    return std::nullopt;
}

// ---- The duration drag ----

TEST(SlideTileGestures, DraggingAnEdgeInTheTimelineChangesTheDurationAsOneStep)
{
    DefaultDurationKeeper keeper;
    struct Case {
        const char *what;
        int tile;
        bool right;
        double dx;
        Qt::KeyboardModifiers modifiers;
        // The expected changes of slides 0, 1 and 2.
        double d0, d1, d2;
    };
    // A hundred points of drag make one second: 150 to the right adds 1.5, 120 to the left takes
    // 1.2 away. With Alt the following slide gets the opposite change, so the three expected
    // changes add up to 0 in the rows where the sum is kept.
    const Case cases[] = {
        {"the right edge drags the tile's own slide", 0, true, 150.0, Qt::NoModifier, 1.5, 0.0, 0.0},
        {"the left edge drags the previous slide", 1, false, -100.0, Qt::NoModifier, -1.0, 0.0, 0.0},
        {"an Alt-drag keeps the sum with the following slide", 1, true, 200.0, Qt::AltModifier, 0.0, 2.0, -2.0},
        {"Alt without a following slide is a plain drag", 2, true, 50.0, Qt::AltModifier, 0.0, 0.0, 0.5},
        {"other modifiers beside Alt still keep the sum", 0, true, -120.0, Qt::AltModifier | Qt::ShiftModifier, -1.2,
         1.2, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh show for each row, so that no drag starts from the durations another one left.
        TileShow show({1, 1, 1});
        const double before[] = {show.slide(0)->duration(), show.slide(1)->duration(), show.slide(2)->duration()};
        const QPointF from = c.right ? show.rightEdge(c.tile) : show.leftEdge(c.tile);
        // Makes sure that the press will land on the intended tile. The left edge of tile 1
        // belongs to tile 1, although dragging it changes slide 0.
        ASSERT_EQ(show.root()->findSubview(from), show.tile(c.tile));
        drag(*show.storyboard, from, from + QPointF(c.dx, 0.0), c.modifiers);
        const double expected[] = {c.d0, c.d1, c.d2};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(show.slide(i)->duration(), before[i] + expected[i], 1e-9) << "slide " << i;
        // The new default is the duration of the slide whose right end was moved. In the third row
        // that is slide 1, which gained two seconds, not slide 2, which lost them.
        const int dragged = c.right ? c.tile : c.tile - 1;
        EXPECT_NEAR(SVSlideObject::defaultDuration(), show.slide(dragged)->duration(), 1e-9);
        // Read after the drag is over: whatever scheduling a drag uses while it runs must not stay
        // behind.
        EXPECT_EQ(show.storyboard->scene().layoutScheduling(),
                  SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0));
        // One undo has to bring back every slide the drag touched, both of them after an Alt-drag.
        // The durations are then compared exactly, not within a tolerance as above.
        show.undoTheOneStep(QStringLiteral("Duration"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(show.slide(i)->duration(), before[i]) << "slide " << i;
    }
}

TEST(SlideTileGestures, DurationDragsStopAtTheTransitionsAndStartOnlyWhereTheSlideMayChange)
{
    DefaultDurationKeeper keeper;
    {
        SCOPED_TRACE("far to the left the slide stops at its own transition, which becomes the default");
        TileShow show({1, 1});
        show.slide(0)->transitionObject()->setDuration(1.0);
        show.undo().removeAllActions();
        // 2000 points would take 20 seconds away, more than the slide has, so the transition's one
        // second is what remains.
        drag(*show.storyboard, show.rightEdge(0), show.rightEdge(0) - QPointF(2000.0, 0.0));
        EXPECT_EQ(show.slide(0)->duration(), 1.0);
        EXPECT_NEAR(SVSlideObject::defaultDuration(), 1.0, 1e-9);
    }
    {
        SCOPED_TRACE("an Alt-drag stops at each slide's own transition");
        TileShow show({1, 1});
        show.slide(0)->transitionObject()->setDuration(1.0);
        show.slide(1)->transitionObject()->setDuration(2.0);
        show.undo().removeAllActions();
        // Taken once, after the transitions are set, and compared after both drags: neither of
        // them may change it.
        const double sum = show.slide(0)->duration() + show.slide(1)->duration();
        drag(*show.storyboard, show.rightEdge(0), show.rightEdge(0) + QPointF(3000.0, 0.0), Qt::AltModifier);
        EXPECT_NEAR(show.slide(1)->duration(), show.slide(1)->transitionObject()->duration(), 1e-9);
        EXPECT_NEAR(show.slide(0)->duration() + show.slide(1)->duration(), sum, 1e-9);
        // The first drag moved the edge, so its place is asked for again. This time slide 0
        // shrinks to its own transition and slide 1 takes up the rest.
        drag(*show.storyboard, show.rightEdge(0), show.rightEdge(0) - QPointF(3000.0, 0.0), Qt::AltModifier);
        EXPECT_NEAR(show.slide(0)->duration(), show.slide(0)->transitionObject()->duration(), 1e-9);
        EXPECT_NEAR(show.slide(0)->duration() + show.slide(1)->duration(), sum, 1e-9);
    }
    // Each row names a situation in which a drag must leave both durations alone. An empty prepare
    // means that the mode or the edge alone is the reason.
    struct Case {
        const char *what;
        std::function<void(TileShow &)> prepare;
        Qt::KeyboardModifiers modifiers;
        ViewMode mode;
        bool leftEdgeOfFirst;
    };
    const Case unchanged[] = {
        {"in the storyboard mode", {}, Qt::NoModifier, ViewMode::storyboard, false},
        {"the first tile's left edge", {}, Qt::NoModifier, ViewMode::timeline, true},
        {"a locked slide", [](TileShow &show) { show.slide(0)->setLocked(true); }, Qt::NoModifier, ViewMode::timeline,
         false},
        {"an Alt-drag whose following slide is locked", [](TileShow &show) { show.slide(1)->setLocked(true); },
         Qt::AltModifier, ViewMode::timeline, false},
        {"an Alt-drag of two slides already shorter than their transitions",
         [](TileShow &show) {
             // The order builds slides of three seconds with transitions of five: the durations
             // are set while the transitions are still three, and the transitions are raised
             // afterwards. No split of the six seconds could then give both slides their five.
             show.slide(0)->transitionObject()->setDuration(3.0);
             show.slide(1)->transitionObject()->setDuration(3.0);
             show.slide(0)->setDuration(3.0);
             show.slide(1)->setDuration(3.0);
             show.slide(0)->transitionObject()->setDuration(5.0);
             show.slide(1)->transitionObject()->setDuration(5.0);
         },
         Qt::AltModifier, ViewMode::timeline, false},
        {"a slide that advances at an audio marker",
         [](TileShow &show) { show.slide(0)->setContinueType(ContinueType::audioMarker); }, Qt::NoModifier,
         ViewMode::timeline, false},
        {"a slide inside a folded chapter",
         [](TileShow &show) {
             // The fold has to reach the layout before the drag, which the settle after prepare
             // sees to.
             show.controller->addChapterObject(show.slide(0));
             show.slide(0)->chapterObject()->setExpanded(false);
         },
         Qt::NoModifier, ViewMode::timeline, false},
    };
    for (const Case &c : unchanged) {
        SCOPED_TRACE(c.what);
        TileShow show({1, 1}, c.mode);
        if (c.prepare)
            c.prepare(show);
        settle(*show.storyboard);
        show.undo().removeAllActions();
        const double before[] = {show.slide(0)->duration(), show.slide(1)->duration()};
        const QPointF from = c.leftEdgeOfFirst ? show.leftEdge(0) : show.rightEdge(0);
        drag(*show.storyboard, from, from + QPointF(150.0, 0.0), c.modifiers);
        EXPECT_EQ(show.slide(0)->duration(), before[0]);
        EXPECT_EQ(show.slide(1)->duration(), before[1]);
        // Only the step's name is checked, because the press or the drag may rightly leave a step
        // of another kind, such as a selection.
        EXPECT_NE(show.undo().undoActionName(), QStringLiteral("Duration"));
    }
}

TEST(SlideTileGestures, TheResizeCursorStraddlesTheRightEdgeOfSlidesThatCanBeDragged)
{
    TileShow show({1, 1});
    const QRectF frame = show.tile(0)->frame();
    const double y = frame.top() + 4.0;
    struct Case {
        double x;
        bool resize;
    };
    // The zone reaches about three points to either side of the edge: 2.9 inside and 2.9 outside
    // show the resize cursor, 3.5 inside does not. The last point lies at the first tile's left
    // edge, which has no slide before it to drag.
    for (const Case &c : {Case{frame.right() - 2.9, true}, Case{frame.right() + 2.9, true},
                          Case{frame.right() - 3.5, false}, Case{frame.left() + 1.0, false}}) {
        SCOPED_TRACE(c.x - frame.right());
        const auto cursor = show.root()->cursorAt(QPointF(c.x, y));
        EXPECT_EQ(cursor == Qt::SizeHorCursor, c.resize);
    }
    show.slide(0)->setLocked(true);
    EXPECT_NE(show.root()->cursorAt(QPointF(frame.right() - 1.0, y)), Qt::SizeHorCursor);
    // Unlocked again before the mode changes, so that the mode is the one reason left for the
    // missing cursor.
    show.slide(0)->setLocked(false);
    show.storyboard->setViewMode(ViewMode::storyboard);
    settle(*show.storyboard);
    // The tile has another frame in this mode, so the edge is measured again after the layout has
    // settled.
    const QRectF board = show.tile(0)->frame();
    EXPECT_NE(show.root()->cursorAt(QPointF(board.right() - 1.0, board.top() + 4.0)), Qt::SizeHorCursor);
}

// ---- The chapter toggle ----

TEST(SlideTileGestures, TheTrianglesZoneTogglesTheChapterAsOneStep)
{
    TileShow show({1, 1, 1}, ViewMode::storyboard);
    const auto chapter = show.addChapter(0, QStringLiteral("Opening"));
    const QSizeF size = show.tile(0)->topLabel()->frame().size();
    struct Case {
        QPointF offset;
        bool toggles;
    };
    // The zone is larger than the label: it goes on two points to the left and one above and
    // below. To the right it ends between 16 and 18.5, where the name begins to take the clicks,
    // and on the left between -2 and -4.5.
    const Case cases[] = {
        // Whole viewport pixels: the clicks arrive rounded.
        {{-2.0, size.height() / 2}, true},
        {{5.0, size.height() / 2}, true},
        {{16.0, size.height() / 2}, true},
        {{18.5, size.height() / 2}, false},
        {{8.0, -1.0}, true},
        {{8.0, size.height() + 1.0}, true},
        {{-4.5, size.height() / 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << ", " << c.offset.y());
        const bool before = chapter->expanded();
        click(*show.storyboard, show.onTopLabel(0, c.offset));
        EXPECT_EQ(chapter->expanded(), c.toggles ? !before : before);
        if (c.toggles) {
            // The undo also brings the chapter back to its state before the click, so the
            // following rows start from the same layout.
            show.undoTheOneStep(QStringLiteral("Chapter"));
            EXPECT_EQ(chapter->expanded(), before);
        }
        // Needed for the rows without a toggle as well, since their clicks can leave a step of
        // their own.
        show.undo().removeAllActions();
    }
    {
        SCOPED_TRACE("a right click or a Meta-click on the triangle is no toggle");
        const auto toggle = gestureNamed(*show.tile(0), "toggleChapterGesture()");
        ASSERT_TRUE(toggle);
        const QPointF point = show.onTopLabel(0, {5.0, size.height() / 2});
        // The gesture is asked directly and no event is sent, so the chapter does not change here.
        // The left press is the counterpart that shows the point itself to be right.
        EXPECT_TRUE(toggle->recognize(pressAt(point, Qt::LeftButton)));
        EXPECT_FALSE(toggle->recognize(pressAt(point, Qt::RightButton)));
        EXPECT_FALSE(toggle->recognize(pressAt(point, Qt::LeftButton, Qt::MetaModifier)));
    }
    {
        SCOPED_TRACE("a double click toggles twice and starts no edit");
        const bool before = chapter->expanded();
        // Each of the two clicks toggles, so the chapter ends as it began. Elsewhere on the label
        // a double click opens the text field, which must not happen here.
        doubleClick(*show.storyboard, show.onTopLabel(0, {5.0, size.height() / 2}));
        EXPECT_EQ(chapter->expanded(), before);
        EXPECT_FALSE(show.tile(0)->topTextField());
    }
}

TEST(SlideTileGestures, AltClickFoldsOrUnfoldsEveryChapterAndAltWithMoreTogglesOne)
{
    TileShow show({1, 1, 1}, ViewMode::storyboard);
    const auto first = show.addChapter(0, QStringLiteral("One"));
    const auto second = show.addChapter(2, QStringLiteral("Two"));
    // 5 to the right and 6 down from the label's corner lies in the triangle's zone.
    const QPointF triangle = show.onTopLabel(0, {5.0, 6.0});
    click(*show.storyboard, triangle, Qt::AltModifier);
    EXPECT_FALSE(first->expanded());
    EXPECT_FALSE(second->expanded());
    show.undoTheOneStep(QStringLiteral("Chapter"));
    EXPECT_TRUE(first->expanded() && second->expanded());

    // One chapter is folded and one open now. The click must leave both open: the clicked
    // chapter's new state goes to all of them. If each were toggled by itself, the second would
    // fold.
    first->setExpanded(false);
    show.undo().removeAllActions();
    settle(*show.storyboard);
    click(*show.storyboard, show.onTopLabel(0, {5.0, 6.0}), Qt::AltModifier);
    EXPECT_TRUE(first->expanded() && second->expanded());

    // With Shift beside Alt the click is a plain toggle: both chapters are open before it, and the
    // first alone folds.
    click(*show.storyboard, show.onTopLabel(0, {5.0, 6.0}), Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(first->expanded());
    EXPECT_TRUE(second->expanded());
}

// ---- Playback ----

TEST(SlideTileGestures, APlaybackClickAsksTheStageToJumpToTheSlide)
{
    TileShow show({1, 1, 1}, ViewMode::storyboard);
    // Declared before the token, so the list the observer writes to outlives the token.
    std::vector<qint64> jumps;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("jumpToSlide"), nullptr,
        [&](const platform::Notification &note) { jumps.push_back(note.userInfo.value("index").toLongLong()); });
    show.root()->setMode(SVControllerMode::playback);
    click(*show.storyboard, show.inTile(2, {20.0, 4.0}));
    // Back to authoring before the checks, so that the rest of the test runs in the usual mode.
    show.root()->setMode(SVControllerMode::authoring);
    // Comparing the whole list also catches a second notification for the same click.
    EXPECT_EQ(jumps, std::vector<qint64>{2});
    // A playback click does not select the slide, which would have left a step.
    EXPECT_FALSE(show.hasUndo());
}

// ---- Label editing ----

TEST(SlideTileLabels, ADoubleClickedTopLabelRenamesTheSlideAtReturnAsOneStep)
{
    TileShow show({1, 1}, ViewMode::storyboard);
    doubleClick(*show.storyboard, show.onTopLabel(1, {4.0, 6.0}));
    // The first click of the two selected the slide; the edit makes a step of its own.
    show.undo().removeAllActions();
    // The double click put a text field in the label's place. Slide 1 has no chapter, hence no
    // triangle, and so this point near the left end starts an edit. The field is empty because the
    // slide has no name yet.
    SVTemporaryTextField *field = show.tile(1)->topTextField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(show.tile(1)->topLabel()->isVisible());
    EXPECT_TRUE(show.tile(1)->isFollowingStoryboard());
    typeText(field, QStringLiteral("  Beach "));
    pressKey(field, Qt::Key_Return);
    // A slide's name keeps the blanks around it, whereas a chapter's name is trimmed.
    EXPECT_EQ(show.slide(1)->name(), QStringLiteral("  Beach "));
    EXPECT_TRUE(show.tile(1)->topLabel()->isVisible());
    // The field's subscriptions to scrolling and zooming end with the edit.
    EXPECT_FALSE(show.tile(1)->isFollowingStoryboard());
    show.undoTheOneStep(QStringLiteral("Name"));
    // No name at all is an empty optional, which is not the same as an empty string.
    EXPECT_FALSE(show.slide(1)->name());
}

TEST(SlideTileLabels, TopTextsBecomeNamesOfSlidesAndChapters)
{
    struct Case {
        const char *what;
        // An empty optional means that there is no chapter, an empty string a chapter without a
        // name. The rows depend on the difference: clearing the name "Old" removes the chapter,
        // while typing blanks keeps it with an empty name.
        std::optional<QString> chapter;
        std::optional<QString> slideName;
        QString typed;
        // The outcome: the step's name (empty for none), then the chapter's and the slide's names.
        QString step;
        std::optional<QString> chapterAfter;
        std::optional<QString> slideAfter;
    };
    // The text goes to the chapter when the slide has one and to the slide otherwise. A refused
    // text and an unchanged one look alike from outside: the names stay and no step is made.
    const Case cases[] = {
        {"a chapter's name is trimmed and loses typed triangles", QStringLiteral("Old"), std::nullopt,
         QStringLiteral("\u25BC  New\u25B6\uFE0E\t"), QStringLiteral("Chapter Name"), QStringLiteral("New"),
         std::nullopt},
        {"blanks give the chapter an empty name", QStringLiteral("Old"), std::nullopt, QStringLiteral("   "),
         QStringLiteral("Chapter Name"), QString(), std::nullopt},
        {"an emptied chapter name removes the chapter", QStringLiteral("Old"), std::nullopt, QString(),
         QStringLiteral("Remove Chapter"), std::nullopt, std::nullopt},
        {"an already empty chapter name stays", QString(), std::nullopt, QString(), QString(), QString(), std::nullopt},
        {"the same chapter name is no change", QStringLiteral("Old"), std::nullopt, QStringLiteral(" Old "), QString(),
         QStringLiteral("Old"), std::nullopt},
        {"an emptied slide name removes it", std::nullopt, QStringLiteral("Pier"), QString(), QStringLiteral("Name"),
         std::nullopt, std::nullopt},
        {"the same slide name is no change", std::nullopt, QStringLiteral("Pier"), QStringLiteral("Pier"), QString(),
         std::nullopt, QStringLiteral("Pier")},
        {"a line break is refused", std::nullopt, QStringLiteral("Pier"), QStringLiteral("Pier\nTwo"), QString(),
         std::nullopt, QStringLiteral("Pier")},
        {"a megabyte paste is refused", std::nullopt, QStringLiteral("Pier"), QString(1 << 20, QLatin1Char('x')),
         QString(), std::nullopt, QStringLiteral("Pier")},
        {"an unclosed localization token is refused", QStringLiteral("Old"), std::nullopt,
         QStringLiteral("<LOCALIZED en=\"Hello\""), QString(), QStringLiteral("Old"), std::nullopt},
        {"a complete localization token is a name", std::nullopt, std::nullopt,
         QStringLiteral("<LOCALIZED en=\"Hello\" de=\"Hallo\">"), QStringLiteral("Name"), std::nullopt,
         QStringLiteral("<LOCALIZED en=\"Hello\" de=\"Hallo\">")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TileShow show({1, 1}, ViewMode::storyboard);
        const auto slide = show.slide(1);
        std::shared_ptr<SVChapterObject> chapter;
        if (c.chapter)
            chapter = show.addChapter(1, *c.chapter);
        // Set before the undo stack is emptied, so that the starting name is no step.
        slide->setName(c.slideName);
        show.undo().removeAllActions();
        // Called without a text field in between, so line breaks, tabs and the very long text
        // arrive just as they are written in the row.
        show.tile(1)->setName(c.typed, slide);
        if (c.step.isEmpty()) {
            EXPECT_FALSE(show.hasUndo());
        } else {
            ASSERT_TRUE(show.hasUndo());
            EXPECT_EQ(show.undo().undoActionName(), c.step);
        }
        EXPECT_EQ(slide->chapterObject() ? std::optional<QString>(slide->chapterObject()->name()) : std::nullopt,
                  c.chapterAfter);
        EXPECT_EQ(slide->name(), c.slideAfter);
        if (c.step == QStringLiteral("Remove Chapter")) {
            // The test's own pointer keeps the removed chapter alive, so its state can still be
            // read: it is folded after the removal.
            EXPECT_FALSE(chapter->expanded());
        }
        if (!c.step.isEmpty()) {
            show.undoTheOneStep(c.step);
            // Compares the objects, not their names: the undo has to bring back the same chapter.
            // Without a chapter both sides are null.
            EXPECT_EQ(slide->chapterObject(), chapter);
            if (chapter) {
                EXPECT_EQ(chapter->name(), *c.chapter);
            }
            EXPECT_EQ(slide->name(), c.slideName);
        }
    }
}

TEST(SlideTileLabels, AChapterStartsEditShowsTheBareNameAndEscapeKeepsIt)
{
    TileShow show({1, 1}, ViewMode::storyboard);
    const auto chapter = show.addChapter(0, QStringLiteral("Opening"));
    // Right of the triangle's zone.
    doubleClick(*show.storyboard, show.onTopLabel(0, {24.0, 6.0}));
    show.undo().removeAllActions();
    SVTemporaryTextField *field = show.tile(0)->topTextField();
    ASSERT_TRUE(field);
    // The label also draws a triangle for a chapter, but the text to edit is the name alone.
    EXPECT_EQ(field->text(), QStringLiteral("Opening"));
    typeText(field, QStringLiteral(" and more"));
    pressKey(field, Qt::Key_Escape);
    EXPECT_FALSE(show.tile(0)->topTextField());
    // The typed text is dropped, and with it the step.
    EXPECT_EQ(chapter->name(), QStringLiteral("Opening"));
    EXPECT_TRUE(chapter->expanded());
    EXPECT_FALSE(show.hasUndo());
    EXPECT_TRUE(show.tile(0)->topLabel()->isVisible());
}

TEST(SlideTileLabels, BottomTextsSetTheDurationOrHowTheSlideContinues)
{
    DefaultDurationKeeper keeper;
    struct Case {
        QString typed;
        QString step;
        ContinueType type;
        double duration;
    };
    // The start values all differ from what the rows type: eight seconds on the slide, seven as
    // the default and a network event as the way to continue. Any unwanted change therefore shows.
    const double start = 8.0;
    // A positive number sets the duration, with or without an "s" behind it, and a letter, small
    // or capital, the way to continue. The number 1e400 is too large for a double, and neither it
    // nor nan, inf, zero or a negative number may become a duration.
    const Case cases[] = {
        {QStringLiteral("5"), QStringLiteral("Duration"), ContinueType::slideDuration, 5.0},
        {QStringLiteral(" 2.5 s"), QStringLiteral("Duration"), ContinueType::slideDuration, 2.5},
        {QStringLiteral("M"), QStringLiteral("Continue Type"), ContinueType::audioMarker, start},
        {QStringLiteral("c"), QStringLiteral("Continue Type"), ContinueType::userEvent, start},
        {QStringLiteral("I"), QStringLiteral("Continue Type"), ContinueType::userEvent, start},
        // The way the slide already continues is no change.
        {QStringLiteral("N"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("1e400"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("nan"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("inf"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("-3"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("0"), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("soon"), QString(), ContinueType::networkEvent, start},
        {QString(1 << 20, QLatin1Char('9')), QString(), ContinueType::networkEvent, start},
        {QStringLiteral("<LOCALIZED en=\"5\""), QString(), ContinueType::networkEvent, start},
    };
    for (const Case &c : cases) {
        // Cut to twenty characters, as one of the rows types about a million.
        SCOPED_TRACE(c.typed.left(20).toStdString());
        TileShow show({1}, ViewMode::storyboard);
        const auto slide = show.slide(0);
        slide->setDuration(start);
        slide->setContinueType(ContinueType::networkEvent);
        SVSlideObject::setDefaultDuration(7.0);
        show.undo().removeAllActions();
        show.tile(0)->parse(c.typed, slide, &show.undo());
        EXPECT_EQ(slide->continueType(), c.type);
        EXPECT_EQ(slide->duration(), c.duration);
        // Only a typed duration becomes the default for new slides; after a letter or a refused
        // text the default is still seven.
        EXPECT_EQ(SVSlideObject::defaultDuration(), c.step == QStringLiteral("Duration") ? c.duration : 7.0);
        if (c.step.isEmpty()) {
            EXPECT_FALSE(show.hasUndo());
            // Without a step there is nothing to undo, and the values were compared above.
            continue;
        }
        show.undoTheOneStep(c.step);
        EXPECT_EQ(slide->continueType(), ContinueType::networkEvent);
        EXPECT_EQ(slide->duration(), start);
    }
}

TEST(SlideTileLabels, ALetterInTheBottomFieldCommitsAtOnceAndANumberAtReturn)
{
    DefaultDurationKeeper keeper;
    TileShow show({1, 1}, ViewMode::storyboard);
    doubleClick(*show.storyboard, show.onBottomLabel(0));
    show.undo().removeAllActions();
    SVTemporaryTextField *field = show.tile(0)->bottomTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), show.tile(0)->bottomLabelText());
    // The field opens with the label's text, so everything is selected first and the typed letter
    // replaces it.
    field->selectAll();
    typeText(field, QStringLiteral("M"));
    // The letter alone ended the edit, without Return. The field pointer is not used again until
    // it has been fetched anew from the other tile.
    EXPECT_FALSE(show.tile(0)->bottomTextField());
    EXPECT_EQ(show.slide(0)->continueType(), ContinueType::audioMarker);
    show.undoTheOneStep(QStringLiteral("Continue Type"));

    doubleClick(*show.storyboard, show.onBottomLabel(1));
    show.undo().removeAllActions();
    field = show.tile(1)->bottomTextField();
    ASSERT_TRUE(field);
    field->selectAll();
    typeText(field, QStringLiteral("4.5"));
    // A number may go on with more digits, so the field stays open until Return.
    EXPECT_TRUE(show.tile(1)->bottomTextField());
    pressKey(field, Qt::Key_Return);
    EXPECT_EQ(show.slide(1)->duration(), 4.5);
    EXPECT_TRUE(show.tile(1)->bottomLabel()->isVisible());
    show.undoTheOneStep(QStringLiteral("Duration"));
}

TEST(SlideTileLabels, AnEditEndsWithItsTextWhenTheFieldLosesTheFocusAndFollowsTheStoryboardUntilThen)
{
    // So many slides make the storyboard wider than its view, which leaves room for the scrolling
    // below.
    TileShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, ViewMode::storyboard);
    doubleClick(*show.storyboard, show.onTopLabel(3, {4.0, 6.0}));
    SVTemporaryTextField *field = show.tile(3)->topTextField();
    ASSERT_TRUE(field);
    const QPoint before = field->pos();
    auto *view = show.storyboard->scrollView();
    view->scrollToPoint(view->scrollPosition() + QPointF(60.0, 0.0));
    // Scrolling 60 to the right moves the contents, and with them the field, 60 to the left.
    EXPECT_EQ(field->pos().x(), before.x() - 60);
    typeText(field, QStringLiteral("Harbour"));
    // A press elsewhere on the storyboard takes the focus from the field.
    click(*show.storyboard, show.inTile(8, {20.0, 40.0}));
    // No Return was pressed: losing the focus commits the text just as Return does, whereas Escape
    // drops it.
    EXPECT_FALSE(show.tile(3)->topTextField());
    EXPECT_EQ(show.slide(3)->name(), QStringLiteral("Harbour"));
    EXPECT_FALSE(show.tile(3)->isFollowingStoryboard());
}

} // namespace

namespace {

// The menu's items in order: titles, "-" for a separator, "[x]" before a checked one, "(off)" after a
// disabled one.
QStringList items(const QMenu &menu)
{
    QStringList found;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            found << QStringLiteral("-");
            continue;
        }
        QString item = action->isChecked() ? QStringLiteral("[x] ") + action->text() : action->text();
        if (!action->isEnabled())
            item += QStringLiteral(" (off)");
        found << item;
    }
    return found;
}

// Follows a path of titles such as "Chapter/Remove" through the submenus. Titles have to match
// exactly, the "…" included, and if two items of a menu share a title the later one is found. The
// result is null when a title is missing or when an item before the last has no submenu.
QAction *itemNamed(const QMenu &menu, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const QMenu *current = &menu;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QAction *match = nullptr;
        for (QAction *action : current->actions())
            if (action->text() == parts.at(i))
                match = action;
        if (!match)
            return nullptr;
        // The last item is returned even if it opens a submenu, so that a test can go on to list
        // that submenu.
        if (i + 1 == parts.size())
            return match;
        current = match->menu();
        if (!current)
            return nullptr;
    }
    return nullptr;
}

std::unique_ptr<QMenu> menuAt(const TileShow &show, int tile)
{
    // The caller owns the menu and it is never popped up, so the tests can read and trigger its
    // items without blocking. The point lies below the header band.
    return std::unique_ptr<QMenu>(show.root()->menuFor(pressAt(show.inTile(tile, {20.0, 40.0}), Qt::RightButton)));
}

TEST(SlideTileMenu, AContextClickMakesTheSlideCurrentAndShowsItsItems)
{
    TileShow show({1, 1, 1}, ViewMode::storyboard);
    show.controller->setPlayhead(0, false, false);
    show.selectSlides({show.slide(0)});
    const auto menu = menuAt(show, 1);
    ASSERT_TRUE(menu);
    // Asking for the menu is enough to move the playhead and the selection, before any item is
    // chosen.
    EXPECT_EQ(show.controller->playhead(), 1);
    EXPECT_TRUE(show.controller->isSelected(show.slide(1)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
    // What can be pasted depends on the clipboard at the time of the run, so the expected list
    // asks the same question as the menu. "Paste" greys out, whereas "Paste on Top" is there or
    // not.
    const QString paste =
        SVStoryboardEditCommands::canPaste() ? QStringLiteral("Paste") : QStringLiteral("Paste (off)");
    QStringList expected = {QStringLiteral("Chapter"),
                            QStringLiteral("Slide"),
                            QStringLiteral("Animation"),
                            QStringLiteral("-"),
                            QStringLiteral("Cut"),
                            QStringLiteral("Copy"),
                            paste};
    if (show.storyboard->selection().editCommands().canPasteOnTop())
        expected << QStringLiteral("Paste on Top");
    expected << QStringLiteral("Delete") << QStringLiteral("-") << QStringLiteral("Locked");
    EXPECT_EQ(items(*menu), expected);
    // Slide 1 has no chapter, so adding one is all this submenu offers.
    EXPECT_EQ(items(*itemNamed(*menu, QStringLiteral("Chapter"))->menu()), QStringList{QStringLiteral("Add…")});
    EXPECT_EQ(items(*itemNamed(*menu, QStringLiteral("Slide"))->menu()), QStringList{QStringLiteral("Options…")});
    EXPECT_EQ(items(*itemNamed(*menu, QStringLiteral("Animation"))->menu()),
              QStringList{show.slide(1)->animated() ? QStringLiteral("[x] Enabled") : QStringLiteral("Enabled")});
}

TEST(SlideTileMenu, OnTheCurrentSlideTheSelectionStaysAndTheClipboardItemsFollowIt)
{
    TileShow show({1, 1, 1}, ViewMode::storyboard);
    show.controller->setPlayhead(1, false, false);
    show.selectSlides({show.slide(0), show.slide(1), show.slide(2)});
    auto menu = menuAt(show, 1);
    ASSERT_TRUE(menu);
    // Tile 1 is already the current slide, so the click leaves the selection of three as it is and
    // makes no step.
    EXPECT_FALSE(show.hasUndo());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(show.controller->isSelected(show.slide(i)));
    EXPECT_TRUE(itemNamed(*menu, QStringLiteral("Cut"))->isEnabled());

    // Without a selection the clipboard items show disabled; "Paste on Top" goes, it does not grey.
    show.selectSlides({});
    // The playhead still stands on slide 1, so this click does not select it again and the
    // selection stays empty.
    menu = menuAt(show, 1);
    for (const char *title : {"Cut", "Copy", "Delete"})
        EXPECT_FALSE(itemNamed(*menu, QString::fromUtf8(title))->isEnabled()) << title;
    if (!show.storyboard->selection().editCommands().canPasteOnTop()) {
        EXPECT_FALSE(itemNamed(*menu, QStringLiteral("Paste on Top")));
    }
}

TEST(SlideTileMenu, EachItemFlipsOrChangesOneThingAsOneNamedStep)
{
    TileShow show({1, 1}, ViewMode::storyboard);
    show.controller->setPlayhead(0, false, false);
    show.undo().removeAllActions();
    struct Case {
        const char *path;
        QString step;
        // Asked three times: before the item is triggered, after it and after the undo. Each row
        // thus leaves the slide as it found it, and one show serves all of them.
        std::function<bool(TileShow &)> changed;
    };
    // The state at the start, captured by value, since the first item flips it whichever way it
    // stood.
    const bool animated = show.slide(0)->animated();
    const Case cases[] = {
        {"Animation/Enabled", QStringLiteral("Animated"),
         [animated](TileShow &s) { return s.slide(0)->animated() != animated; }},
        {"Locked", QStringLiteral("Locked"), [](TileShow &s) { return s.slide(0)->locked(); }},
        {"Chapter/Add…", QStringLiteral("Add Chapter"), [](TileShow &s) { return bool(s.slide(0)->chapterObject()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto menu = menuAt(show, 0);
        QAction *item = itemNamed(*menu, QString::fromUtf8(c.path));
        ASSERT_TRUE(item);
        EXPECT_FALSE(c.changed(show));
        item->trigger();
        EXPECT_TRUE(c.changed(show));
        show.undoTheOneStep(c.step);
        EXPECT_FALSE(c.changed(show));
    }

    const auto chapter = show.addChapter(0, QStringLiteral("Part one"));
    show.slide(0)->setLocked(true);
    auto menu = menuAt(show, 0);
    // With a chapter on the slide the submenu changes from "Add…" to these items, and its second
    // one reads "Expand" once the chapter is folded.
    EXPECT_EQ(items(*itemNamed(*menu, QStringLiteral("Chapter"))->menu()),
              (QStringList{QStringLiteral("Options…"), QStringLiteral("Collapse"), QStringLiteral("Remove")}));
    EXPECT_TRUE(itemNamed(*menu, QStringLiteral("Locked"))->isChecked());
    show.slide(0)->setLocked(false);
    chapter->setExpanded(false);
    show.undo().removeAllActions();
    // Built anew, because the titles and check marks of a menu show the state at the time it was
    // made.
    menu = menuAt(show, 0);
    EXPECT_TRUE(itemNamed(*menu, QStringLiteral("Chapter/Expand")));
    itemNamed(*menu, QStringLiteral("Chapter/Remove"))->trigger();
    EXPECT_FALSE(show.slide(0)->chapterObject());
    show.undoTheOneStep(QStringLiteral("Remove Chapter"));
    EXPECT_EQ(show.slide(0)->chapterObject(), chapter);
}

} // namespace

namespace {

// The popover content of the kind that shows now; none when no such popover is on screen.
template <class Content> Content *shownPopover()
{
    // By dynamic_cast: the content classes carry no meta-object of their own.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            for (QWidget *child : window->findChildren<QWidget *>())
                if (auto *content = dynamic_cast<Content *>(child); content && content->isVisible())
                    return content;
    return nullptr;
}

TEST(SlideTileLabels, AClickOnTheLabelOfAMissingAudioMarkerExplainsItAndOnAnyOtherLabelNothing)
{
    TileShow show({1, 1}, ViewMode::storyboard);
    // shownPopover() looks through all windows of the application, so a popover left open by an
    // earlier test would be taken for this one's.
    platform::HVPopover::closeAll();
    show.slide(1)->setContinueType(ContinueType::audioMarker);
    // The slide waits for an audio marker and is marked as lacking it. The label's text is brought
    // up to date and laid out before its middle is aimed at.
    show.slide(1)->setState(qint64(SVSlideObject::AuthoringState::missingAudioMarker));
    show.tile(1)->syncBottomLabelText(true);
    settle(*show.storyboard);

    // The neighbour's label comes first, while no popover is open, so that one showing up here
    // could come from this click alone.
    click(*show.storyboard, show.onBottomLabel(0));
    EXPECT_FALSE(shownPopover<SVMacMissingAudioMarkerPopoverView>());
    click(*show.storyboard, show.onBottomLabel(1));
    auto *shown = shownPopover<SVMacMissingAudioMarkerPopoverView>();
    ASSERT_TRUE(shown);
    // The popover has to speak of the clicked slide, and the single click must not open the text
    // field as well.
    EXPECT_EQ(shown->slideObject(), show.slide(1));
    EXPECT_FALSE(show.tile(1)->bottomTextField());
    platform::HVPopover::closeAll();
}

} // namespace
