/*
 * Plays real mouse and key events into a storyboard on screen to check how the playhead's handle
 * scrubs the show. A press inside the triangle brings up the scrubbing stage, moves carry the
 * line, the handle and the time along, and the release takes the stage down and puts the line
 * back. Keys pressed in between set the poster frame or split the slide. Positions are given in
 * the root view's coordinates and translated for each event.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "playback/SVMacScrubbingStageViewController.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "engine/SVScrubbingEngine.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using Handle = SVMacStoryboardPlayheadTriangleView;

// A show of three slides of 4, 6 and 5 seconds without transitions, on screen, the playhead on the first.
struct ScrubShow {
    CommandShow show{{1, 1, 1}};
    // Initialised from the show, so it has to stay below it.
    std::shared_ptr<SVMacStoryboardViewController> storyboard =
        show.document->windowController()->storyboardViewController();

    ScrubShow()
    {
        const double durations[] = {4.0, 6.0, 5.0};
        for (int index = 0; index < 3; ++index) {
            show.slide(index)->setDuration(durations[index]);
            show.slide(index)->setTransitionObject(nullptr);
        }
        show.document->setNeedsUpdateCheckpointTimes();
        storyboard->setViewMode(SVMacStoryboardViewMode::storyboard);
        storyboard->setStoryboardScale(1.0);
        showScene(show.document, *storyboard, QSize(800, 300));
        settle(*storyboard);
        // Setting the durations and removing the transitions may leave undo steps behind. They are
        // cleared so that a later canUndo() speaks of the scrub alone.
        show.undo().removeAllActions();
    }
    Handle &handle() const { return *storyboard->playheadView()->triangleView; }
    double line() const { return storyboard->playheadView()->frame().left(); }
    // A point of the handle, given in its own coordinates, in the root view's.
    QPointF onHandle(QPointF local) const { return storyboard->rootView()->mapFromItem(&handle(), local); }
    // Gives null while no scrubbing stage is up, which is how the tests tell whether a scrub is
    // going on.
    std::shared_ptr<SVMacScrubbingStageViewController> scrubbing() const
    {
        return windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController);
    }
    // Follows Qt's rules for mouse events: a move names no button but reports the left one as
    // held, and a release names the left button but reports none as held. The event is delivered
    // directly, so its effects can be checked right after the call.
    void mouse(QEvent::Type type, QPointF rootPoint) const
    {
        QWidget *viewport = storyboard->scrollView()->viewport();
        const QPointF local(storyboardfixtures::inViewport(*storyboard, rootPoint));
        const QPointF global(viewport->mapToGlobal(local));
        const bool release = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // Text and key code are given separately, so a test can send a letter with an unknown key or a
    // key whose text is a control character.
    void key(const QString &text, Qt::Key key = Qt::Key_unknown, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(storyboard->scrollView(), &event);
    }
    // Presses the handle and drags to the point, leaving the button down.
    void scrubTo(QPointF rootPoint) const
    {
        // On the triangle's middle axis and well above the tip, so the press is sure to hit.
        mouse(QEvent::MouseButtonPress, onHandle(QPointF(8.5, 3.0)));
        mouse(QEvent::MouseMove, rootPoint);
    }
};

TEST(StoryboardPlayheadHandle, HitsOnlyInsideItsTriangleAndShowsTheResizeCursorAroundIt)
{
    struct Case {
        QPointF point;
        bool inside;
    };
    // In the handle's own coordinates (y downward): the flat side on top, the tip at (8.5, 9).
    const Case cases[] = {
        {{8.5, 1.0}, true},  {{8.5, 8.0}, true},   {{2.0, 1.0}, true},   {{15.0, 1.0}, true},
        {{1.0, 8.0}, false}, {{16.0, 8.0}, false}, {{8.5, -1.0}, false}, {{20.0, 1.0}, false},
    };
    Handle handle;
    for (const Case &entry : cases)
        EXPECT_EQ(handle.triangleContains(entry.point), entry.inside) << entry.point.x() << ", " << entry.point.y();

    ScrubShow s;
    EXPECT_EQ(s.handle().objectName(), QStringLiteral("SVMacAuthoringDocument.storyboard.playhead"));
    ASSERT_EQ(s.handle().potentialAuthoringGestures().size(), 1u);
    const SVMacGesture &scrub = s.handle().potentialAuthoringGestures().front();
    EXPECT_EQ(scrub.name, QStringLiteral("scrubGesture()"));
    const auto rects = scrub.cursorRects();
    ASSERT_EQ(rects.size(), 1u);
    // The cursor area is larger than the handle: from 4 points above it to 4 below, 4 + 9 + 4 = 17
    // high. That is why (1, 11) shows the resize cursor although it lies under the triangle.
    const QRectF expected(s.onHandle(QPointF(0, -4)), QSizeF(17, 17));
    EXPECT_EQ(rects[0].rect, expected);
    EXPECT_EQ(rects[0].cursor, Qt::SizeHorCursor);
    EXPECT_EQ(s.storyboard->rootView()->cursorAt(s.onHandle(QPointF(1.0, 11.0))), Qt::SizeHorCursor)
        << "also just below the triangle";

    // A press inside the handle's frame but outside its triangle starts no scrub.
    s.mouse(QEvent::MouseButtonPress, s.onHandle(QPointF(1.0, 8.0)));
    EXPECT_FALSE(s.scrubbing());
    // The release ends the press, so that no button is left down when the fixture goes away.
    s.mouse(QEvent::MouseButtonRelease, s.onHandle(QPointF(1.0, 8.0)));
}

TEST(StoryboardPlayheadHandle, ColoursOfTheLineAndTheHandleFollowTheAppearance)
{
    EXPECT_EQ(SVMacStoryboardPlayheadView::lineColor(HVColorScheme::dark), QColor(Qt::white));
    EXPECT_EQ(SVMacStoryboardPlayheadView::lineColor(HVColorScheme::light), QColor(Qt::black));
    // The stroke is faint white in the dark scheme and nearly solid black in the light one; the
    // red channel tells white from black.
    EXPECT_NEAR(Handle::strokeColor(HVColorScheme::dark).alphaF(), 0.2, 0.01);
    EXPECT_EQ(Handle::strokeColor(HVColorScheme::dark).red(), 255);
    EXPECT_NEAR(Handle::strokeColor(HVColorScheme::light).alphaF(), 0.95, 0.01);
    EXPECT_EQ(Handle::strokeColor(HVColorScheme::light).red(), 0);
}

TEST(StoryboardPlayheadHandle, DraggingScrubsTheShowAndReleasingLeavesItAsItWas)
{
    ScrubShow s;
    const double before = s.line();
    const QRectF second = s.storyboard->layoutRect(1);

    s.scrubTo(QPointF(second.center().x(), 40.0));
    // Holding the stage's controller here keeps it alive after the window has let go of it, so its
    // engine can still be checked for having been released.
    const auto scrubbing = s.scrubbing();
    ASSERT_TRUE(scrubbing) << "the scrubbing stage came up";
    ASSERT_TRUE(scrubbing->scrubbingEngine());
    EXPECT_EQ(s.line(), second.center().x()) << "the line follows the pointer";
    EXPECT_NEAR(s.handle().frame().left(), second.center().x() - 8.0, 1e-9) << "and the handle the line";
    // The middle of the second slide is 7 s into the show.
    EXPECT_DOUBLE_EQ(s.handle().scrubTime(), 7.0);
    // The time is a count of units at 60 per second: 7 s is 7 * 60 = 420. Value and scale are
    // checked separately, because an equal time at another scale would have another value.
    EXPECT_EQ(scrubbing->scrubbingEngine()->currentSystemTime().value(), 7 * 60);
    EXPECT_EQ(scrubbing->scrubbingEngine()->currentSystemTime().timescale(), 60);
    ASSERT_TRUE(s.handle().infoPopover());
    EXPECT_TRUE(s.handle().infoPopover()->isShown());
    EXPECT_EQ(s.handle().infoPopover()->behavior(), platform::HVPopover::Behavior::applicationDefined);

    s.mouse(QEvent::MouseButtonRelease, QPointF(second.center().x(), 40.0));
    EXPECT_FALSE(s.scrubbing()) << "the scrubbing stage has gone";
    EXPECT_FALSE(scrubbing->scrubbingEngine());
    EXPECT_FALSE(s.handle().infoPopover());
    EXPECT_EQ(s.line(), before) << "the line is the playhead's again";
    EXPECT_EQ(s.show.controller->playhead(), 0);
    EXPECT_FALSE(s.show.undo().canUndo())
        << "scrubbing changes nothing: " << s.show.undo().undoStepNames().join(",").toStdString();
    EXPECT_TRUE(s.storyboard->scrollView()->hasFocus());
}

TEST(StoryboardPlayheadHandle, KeysWhileScrubbingSetThePosterFrameOrSplitTheSlide)
{
    ScrubShow s;
    const QRectF second = s.storyboard->layoutRect(1);
    s.scrubTo(QPointF(second.center().x(), 40.0));
    ASSERT_TRUE(s.scrubbing());
    const auto engine = s.scrubbing()->scrubbingEngine();
    // The slide under the time, as the frame at that time finds it.
    engine->setCurrentSlideIndex(1);

    s.key(QStringLiteral("p"));
    // Reads the document again on each call. The optionals tell a missing entry from a stored 0.
    const auto poster = [&] {
        const platform::PlistDictionary &data = s.show.document->optionalData();
        return std::make_pair(data.decodeIfPresent<double>(QStringLiteral("posterFrameTime")),
                              data.decodeIfPresent<qint64>(QStringLiteral("posterFrameIndex")));
    };
    EXPECT_EQ(poster(), std::make_pair(std::optional<double>(7.0), std::optional<qint64>(1)));
    // Later in the same scrub: the second "p" overwrites both.
    s.mouse(QEvent::MouseMove, QPointF(s.storyboard->layoutRect(2).center().x(), 40.0));
    engine->setCurrentSlideIndex(2);
    // With modifiers held the key still counts.
    s.key(QStringLiteral("\x10"), Qt::Key_P, Qt::ControlModifier);
    // The third slide starts at 4 + 6 = 10 s and lasts 5, so its middle is at 12.5.
    EXPECT_EQ(poster(), std::make_pair(std::optional<double>(12.5), std::optional<qint64>(2)));

    // Any other key does nothing.
    const qsizetype slides = s.show.controller->countOfSlideObjects();
    s.key(QStringLiteral("x"));
    EXPECT_EQ(s.show.controller->countOfSlideObjects(), slides);

    // "c" splits the current slide at the scrub time.
    s.mouse(QEvent::MouseMove, QPointF(second.center().x(), 40.0));
    engine->setCurrentSlideIndex(1);
    s.key(QStringLiteral("c"));
    s.mouse(QEvent::MouseButtonRelease, QPointF(second.center().x(), 40.0));
    // Runs what is waiting in the main queue after the release, so that the count is read once the
    // split is complete.
    testsupport::drainMainQueue();
    EXPECT_EQ(s.show.controller->countOfSlideObjects(), slides + 1);
    EXPECT_NEAR(s.show.slide(1)->duration(), 3.0, 1e-6);
    EXPECT_EQ(s.show.undo().undoActionName(), QStringLiteral("Split Slide"));
    // A single undo has to take back both the added slide and the shortened duration.
    s.show.undo().undo();
    EXPECT_EQ(s.show.controller->countOfSlideObjects(), slides);
    EXPECT_NEAR(s.show.slide(1)->duration(), 6.0, 1e-6);
}

TEST(StoryboardPlayheadHandle, AShowWithoutSlidesNeverScrubs)
{
    CommandShow show;
    const auto storyboard = show.document->windowController()->storyboardViewController();
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    Handle *handle = storyboard->playheadView()->triangleView;
    // The handle exists even in an empty show, so the missing scrub below is not just due to there
    // being nothing to press.
    ASSERT_TRUE(handle);
    // The same point of the handle that starts a scrub when there are slides.
    const QPointF press = storyboard->rootView()->mapFromItem(handle, QPointF(8.5, 3.0));
    storyboardfixtures::click(*storyboard, press);
    EXPECT_FALSE(windowPane(*show.document, &SVMacDocumentWindowController::scrubbingStageViewController));
}

} // namespace
