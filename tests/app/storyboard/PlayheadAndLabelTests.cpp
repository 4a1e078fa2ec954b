/*
 * Drives the storyboard's label track and playhead line through real graphics items and checks the
 * frames, opacities and texts that result. The label track tests place items by hand in a bare
 * scene, while the playhead and chapter tests put a whole document on screen and read its views
 * back. In those the order matters: the show is changed first, then settled, and the frames are
 * read last. Expected places are mostly taken from the storyboard's own layout, so they hold
 * whatever size a slide is drawn at; times and label texts are given as literal values.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "remote/SVRemoteWebServer.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVMacStoryboardTransitionView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "support/LogCapture.h"

#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using Storyboard = SVMacStoryboardViewController;
using Mode = SVMacStoryboardViewMode;
using Track = SVMacStoryboardLabelTrack;
using Label = SVMacStoryboardLabel;

// The show's document owns the way to the controller, so the show has to exist first. The shared
// pointer returned lets a test hold on to the controller directly.
std::shared_ptr<Storyboard> storyboardOf(const CommandShow &show)
{
    return show.document->windowController()->storyboardViewController();
}

// A track in a scene of its own, with labels placed by hand.
struct TrackScene {
    QGraphicsScene scene;
    // Declared before the track because members are initialised in order of declaration and the
    // track is built with this item as its parent.
    QGraphicsRectItem *root = new QGraphicsRectItem(0, 0, 1000, 100);
    Track *track = new Track(root);
    TrackScene()
    {
        // The scene takes ownership of the root here, and with it of the track and every label
        // below it, so nothing in these tests deletes them.
        scene.addItem(root);
        track->setFrame(QRectF(0, 0, 1000, 20));
    }
    // Adds a label to the track, 18 points high in the 20 point track. Labels are siblings in
    // order of creation, which is what "earlier" and "later" mean when two of them share an x.
    Label *label(double x, double width, double alpha = 1.0)
    {
        auto *label = new Label(track);
        label->setStringValue(QStringLiteral("label"));
        label->setFrame(QRectF(x, 0, width, 18));
        label->setOpacity(alpha);
        return label;
    }
};

TEST(StoryboardLabelTrack, OpaqueLabelsAreCutOffWhereTheirRightNeighbourBeginsAndTransparentOnesAreHidden)
{
    {
        TrackScene s;
        Label *a = s.label(0, 80);
        Label *b = s.label(50, 80);
        Label *c = s.label(100, 80);
        // Label a runs from 0 to 80 and is cut at b's left edge, 50. Label b runs from 50 to 130
        // and is cut at 100, which leaves 50. Label c has no right neighbour and keeps its 80. The
        // left edges stay put; just the widths shrink.
        s.track->hideOverlappingLabels();
        EXPECT_EQ(c->frame().width(), 80.0);
        EXPECT_EQ(b->frame().width(), 50.0);
        EXPECT_EQ(a->frame().width(), 50.0);
        EXPECT_EQ(a->frame().left(), 0.0);
    }
    {
        // The same x: the earlier one keeps its width, the later one has no room left.
        TrackScene s;
        Label *first = s.label(10, 40);
        Label *second = s.label(10, 40);
        s.track->hideOverlappingLabels();
        EXPECT_EQ(first->frame().width(), 40.0);
        EXPECT_EQ(second->frame().width(), 0.0);
    }
    {
        // Half faded: shown, left alone and narrowing nothing; fully transparent: hidden, taking no part.
        TrackScene s;
        Label *left = s.label(0, 80);
        Label *faded = s.label(40, 80, 0.5);
        Label *gone = s.label(60, 80, 0.0);
        s.track->hideOverlappingLabels();
        EXPECT_TRUE(faded->isVisible());
        EXPECT_EQ(faded->frame().width(), 80.0);
        EXPECT_FALSE(gone->isVisible());
        EXPECT_EQ(gone->frame().width(), 80.0);
        EXPECT_EQ(left->frame().width(), 80.0);
        // Once opaque, the label at 60 takes part again: it reappears and cuts the one at 0 from
        // 80 to 60. The half faded label at 40 lies nearer but still cuts nothing.
        gone->setOpacity(1.0);
        s.track->hideOverlappingLabels();
        EXPECT_TRUE(gone->isVisible());
        EXPECT_EQ(left->frame().width(), 60.0);
    }
}

TEST(StoryboardLabelTrack, LabelsArePlacedOverTheirSlideByAlignmentAndTheTriangleOnThePlayheadLine)
{
    TrackScene s;
    auto *tile = new SVMacStoryboardSlideView(s.root);
    tile->setFrame(QRectF(40, 0, 100, 100));
    struct Case {
        Qt::Alignment alignment;
        QRectF expected;
    };
    // The tile spans 40 to 140 and labels keep 4 points from its sides. Centred fills what is
    // left, 100 - 8 = 92 from x 44. Left keeps its own width of 30 at 44, and right ends at 136,
    // so it starts at 106. These three also get y 0 and height 18, whereas an alignment that is
    // none of them leaves the frame at (7, 3, 30, 5).
    for (const Case &c : {Case{Qt::AlignHCenter, QRectF(44, 0, 92, 18)}, Case{Qt::AlignLeft, QRectF(44, 0, 30, 18)},
                          Case{Qt::AlignRight, QRectF(106, 0, 30, 18)}, Case{Qt::AlignJustify, QRectF(7, 3, 30, 5)}}) {
        auto *label = new Label(s.track);
        label->setAlignment(c.alignment);
        label->setFrame(QRectF(7, 3, 30, 5));
        s.track->updateFrame(label, tile);
        EXPECT_EQ(label->frame(), c.expected) << int(c.alignment);
    }
    // A slide outside any scene, or no label, leaves things alone.
    auto *label = new Label(s.track);
    label->setFrame(QRectF(1, 2, 3, 4));
    // Built without a parent and never added to a scene, so there is no common coordinate system
    // in which the label could be placed over it.
    SVMacStoryboardSlideView loose;
    s.track->updateFrame(label, &loose);
    s.track->updateFrame(nullptr, tile);
    EXPECT_EQ(label->frame(), QRectF(1, 2, 3, 4));

    auto *playhead = new SVMacStoryboardPlayheadView(s.root);
    playhead->setFrame(QRectF(200, 0, 1, 100));
    s.track->updateFrame(playhead); // no triangle yet: nothing to place
    auto *triangle = new SVMacStoryboardPlayheadTriangleView(s.track);
    playhead->triangleView = triangle;
    s.track->updateFrame(playhead);
    // The line is 1 point wide at 200, so its middle is 200.5, and a triangle 17 wide centred
    // there starts at 192. Its bottom, 11 + 9 = 20, is the lower edge of the track.
    EXPECT_EQ(triangle->frame(), QRectF(192, 11, 17, 9));
    // The triangle is a child of the track and not of the line, so Qt's parent and child cleanup
    // alone would leave it behind. Five children remain: four labels from the loop and the one
    // placed by hand at (1, 2).
    delete playhead;
    EXPECT_TRUE(s.track->childItems().size() == 5) << "the triangle goes with its line";
}

TEST(StoryboardLabelTrack, TextSizeHitTestsAndTheGradientOfEachAppearance)
{
    Label fresh;
    EXPECT_EQ(fresh.intrinsicContentSize(), QSizeF(0, 0));
    fresh.setStringValue(QStringLiteral("12  Arrival"));
    const QSizeF measured = fresh.intrinsicContentSize();
    EXPECT_GT(measured.width(), 20.0);
    EXPECT_GT(measured.height(), 5.0);
    // A new font size does not measure the text by itself, and setting an equal string does not
    // either, so the size taken at the first font stands.
    fresh.setFontSize(30.0);
    fresh.setStringValue(QStringLiteral("12  Arrival"));
    EXPECT_EQ(fresh.intrinsicContentSize(), measured) << "the same text again measures nothing";

    TrackScene s;
    Label *label = s.label(100, 50);
    auto *under = new QGraphicsRectItem(0, 0, 300, 30, s.root);
    // A negative z puts the rectangle behind its siblings, the track included. It covers the
    // tested point as well, so the hit has to come from the label and not from whatever lies
    // there.
    under->setZValue(-1);
    EXPECT_EQ(s.track->hitTest(QPointF(120, 10)), label);
    // Rerouted to the root: the root's topmost child under the point, never the label.
    auto *host = new SVMacStoryboardRootView;
    s.scene.addItem(host);
    host->setSize(QSizeF(1000, 100));
    auto *cell = new QGraphicsRectItem(0, 0, 300, 30, host);
    // From here hitTest answers from the host, while originalHitTest keeps looking through the
    // track's own labels. Both are asked at the same point below to show the difference.
    s.track->setRerouteHitTestView(host);
    EXPECT_EQ(s.track->hitTest(QPointF(120, 10)), cell);
    // The point lies outside the cell, which is 300 by 30, so the host itself is the answer. It
    // also lies below the 20 point track, so a rerouted test is not limited to the track's bounds.
    EXPECT_EQ(s.track->hitTest(QPointF(500, 50)), host);
    EXPECT_EQ(s.track->originalHitTest(QPointF(120, 10)), label);
    EXPECT_EQ(s.track->originalHitTest(QPointF(2000, 10)), nullptr);

    // The gradient: opaque in the track's colour at the top edge, clear at the bottom; a new appearance
    // paints in its colour.
    const auto render = [&] {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Track track;
        track.setFrame(QRectF(0, 0, 40, 20));
        track.setStyle(s.track->style());
        track.setColor(s.track->color());
        track.paint(&painter, nullptr, nullptr);
        painter.end();
        return image;
    };
    s.track->setStyle(Track::Style::top);
    s.track->viewDidChangeEffectiveAppearance(true);
    QImage dark = render();
    // Red is enough to tell the two appearances apart: about 59 in the dark one and about 219 in
    // the light one. The tolerance of 3 absorbs the rounding of premultiplied pixels.
    EXPECT_NEAR(dark.pixelColor(20, 0).red(), 59, 3);
    EXPECT_GT(qAlpha(dark.pixel(20, 0)), 240);
    EXPECT_LT(qAlpha(dark.pixel(20, 19)), 20);
    s.track->viewDidChangeEffectiveAppearance(false);
    EXPECT_NEAR(render().pixelColor(20, 0).red(), 219, 3);
    s.track->setStyle(Track::Style::bottom);
    // The bottom style turns the gradient over, so the opaque end is now in row 19, the last of
    // the 20 rows.
    EXPECT_GT(qAlpha(render().pixel(20, 19)), 240);
    s.track->setStyle(Track::Style::none);
    // The image was filled with transparent pixels first, so zero alpha means that nothing was
    // painted.
    EXPECT_EQ(qAlpha(render().pixel(20, 10)), 0);
    // The last appearance announced was the light one, hence black text, although the label was
    // created before either change.
    EXPECT_EQ(label->textColor(), QColor(Qt::black)) << "the labels follow the appearance";
}

// A show of three slides of 4, 6 and 5 seconds without transitions, on screen.
struct TimedShow {
    CommandShow show{{1, 1, 1}};
    // Has to follow the show, from which its initialiser reads the controller.
    std::shared_ptr<Storyboard> storyboard = storyboardOf(show);
    explicit TimedShow(QSize size = QSize(800, 300))
    {
        const double durations[] = {4.0, 6.0, 5.0};
        for (int index = 0; index < 3; ++index) {
            show.slide(index)->setDuration(durations[index]);
            // Without transitions a slide's start is simply the sum of the durations before it,
            // which keeps the expected times below easy to work out.
            show.slide(index)->setTransitionObject(nullptr);
        }
        // Checkpoint times are derived from the durations, so they are marked as outdated after
        // the durations have been replaced and before anything is laid out.
        show.document->setNeedsUpdateCheckpointTimes();
        storyboard->setViewMode(Mode::storyboard);
        storyboard->setStoryboardScale(1.0);
        showScene(show.document, *storyboard, size);
        settle(*storyboard);
    }
    QRectF slide(qsizetype index) { return storyboard->layoutRect(index); }
    // Reads the view's current frame on each call, so a value taken before a move does not follow
    // the line.
    double line() const { return storyboard->playheadView()->frame().left(); }
};

TEST(StoryboardPlayhead, TheLineStandsAtThePlayheadsSlideOrWhereItIsPutAndTheTriangleFollows)
{
    TimedShow timed;
    auto &storyboard = *timed.storyboard;
    ASSERT_TRUE(storyboard.playheadView());
    ASSERT_TRUE(storyboard.playheadView()->triangleView);
    timed.show.controller->setPlayhead(1, false, false);
    settle(storyboard);
    EXPECT_EQ(timed.line(), timed.slide(1).left());
    EXPECT_EQ(storyboard.playheadView()->frame().width(), 1.0);
    const QRectF triangle = storyboard.playheadView()->triangleView->frame();
    // The triangle is 17 wide over a line of 1, which leaves (17 - 1) / 2 = 8 points on either
    // side.
    EXPECT_EQ(triangle.left(), timed.line() - 8.0);
    EXPECT_EQ(triangle.size(), QSizeF(17, 9));
    // After the last slide: the right edge of the last one.
    timed.show.controller->setPlayhead(3, false, false);
    settle(storyboard);
    EXPECT_EQ(timed.line(), timed.slide(2).right());
    // A position put here overrides the place that follows from the playhead, until it is taken
    // back with a value that is not a number. The playhead is still 3 then, so the line returns to
    // the right edge of slide 2.
    storyboard.playhead().setPlayheadViewPosition(333.0);
    EXPECT_EQ(timed.line(), 333.0);
    storyboard.playhead().setPlayheadViewPosition(std::nan(""));
    EXPECT_EQ(timed.line(), timed.slide(2).right()) << "a position that is not a number is none";
    // During playback the line moves through the slide; a fraction past the end stands at its right edge.
    storyboard.movePlayheadToPlaybackPosition(1, 0.5);
    EXPECT_EQ(timed.line(), timed.slide(1).center().x());
    // The fraction 1.7 is limited to 1.0, and the stored fraction is the limited one, as the last
    // check shows.
    storyboard.movePlayheadToPlaybackPosition(1, 1.7);
    EXPECT_EQ(timed.line(), timed.slide(1).right());
    EXPECT_EQ(storyboard.playhead().playheadFraction(), 1.0);
}

TEST(StoryboardPlayhead, AnEmptyShowPutsTheLineAtThePaddingAndEveryPlayheadChangeReachesTheRemotePages)
{
    CommandShow show;
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    ASSERT_TRUE(storyboard->playheadView());
    // No slide gives a left edge here, so the line falls back to the fixed padding of 20.
    EXPECT_EQ(storyboard->playheadView()->frame().left(), 20.0);

    TimedShow timed;
    // Each index differs from the one before, so a value left over from the previous round would
    // fail. Nothing is settled in between: the server must know the index as soon as setPlayhead
    // returns.
    for (qint64 index : {2, 0, 1}) {
        timed.show.controller->setPlayhead(index, false, false);
        EXPECT_EQ(SVRemoteWebServer::shared().slideIndex(), index);
    }
}

TEST(StoryboardPlayhead, APositionIsTheShowsTimeOverEachSlidesOwnDuration)
{
    TimedShow timed;
    std::vector<double> times;
    for (const SVCheckpoint &checkpoint : timed.show.document->checkpointTimes())
        times.push_back(checkpoint.time);
    // The running sums of 4, 6 and 5. Three slides give four checkpoints, because the last one is
    // the end of the show.
    ASSERT_EQ(times, (std::vector<double>{0, 4, 10, 15}));
    struct Case {
        const char *name;
        double x;
        double seconds;
    };
    const QRectF first = timed.slide(0);
    const QRectF second = timed.slide(1);
    // The time is the slide's start plus the share of its width times its duration: 4 + 0.5 * 6 =
    // 7 in the middle of the second, 0.25 * 4 = 1 a quarter into the first. Positions outside the
    // slides are held at 0 and 15.
    for (const Case &c : {Case{"middle of the second slide", second.center().x(), 7.0},
                          Case{"left edge of the first", first.left(), 0.0},
                          Case{"right of the last", timed.slide(2).right() + 50.0, 15.0},
                          Case{"left of the first", first.left() - 10.0, 0.0},
                          Case{"a quarter into the first", first.left() + first.width() / 4.0, 1.0}})
        EXPECT_DOUBLE_EQ(timed.storyboard->playhead().slideshowTime(c.x), c.seconds) << c.name;
    // The triangle's drag asks the same.
    const auto &calculate = timed.storyboard->playheadView()->triangleView->calculateTime;
    // Checked with an assertion that stops the test, because an empty function must not be called
    // in the next step.
    ASSERT_TRUE(calculate);
    EXPECT_DOUBLE_EQ(calculate(QPointF(second.center().x(), 3.0)), 7.0);
}

TEST(StoryboardPlayhead, TheLineIsScrolledInSightOnlyWhenItIsWithin100PointsOfAnEdgeOrOutOfSight)
{
    {
        // 180 points in sight leave nothing after the insets: every call scrolls.
        TimedShow timed(QSize(180, 300));
        timed.show.controller->setPlayhead(2, false, false);
        settle(*timed.storyboard);
        timed.storyboard->scrollPlayheadToVisible();
        settle(*timed.storyboard, 400);
        EXPECT_NEAR(timed.storyboard->scrollView()->scrollPosition().x(),
                    std::min(timed.line() - 100.0, timed.storyboard->rootView()->size().width() - 180.0), 1.0);
    }
    {
        TimedShow timed(QSize(800, 300));
        timed.show.controller->setPlayhead(1, false, false);
        settle(*timed.storyboard);
        // These two are the condition for the case: the line is more than 100 points from either
        // edge of the 800 point view. If the layout changed so that it were not, a scroll would be
        // right and the final check would mean nothing.
        ASSERT_GT(timed.line(), 100.0);
        ASSERT_LT(timed.line(), 700.0);
        timed.storyboard->scrollPlayheadToVisible();
        settle(*timed.storyboard, 400);
        EXPECT_EQ(timed.storyboard->scrollView()->scrollPosition().x(), 0.0);
    }
}

TEST(StoryboardChapters, FoldingAChapterFadesAllButItsFirstSlideAndNarrowsTheTopLabelsOnceItHasMoved)
{
    CommandShow show({1, 1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(800, 300));
    settle(*storyboard);
    // Chapters begin at slides 0 and 3, so the first covers slides 0 to 2 and the second holds
    // just slide 3.
    show.controller->addChapterObject(show.slide(0));
    show.controller->addChapterObject(show.slide(3));
    show.slide(0)->chapterObject()->setName(QStringLiteral("A long chapter name for the first three slides"));
    settle(*storyboard);
    const auto labelOf = [&](int index) { return storyboard->slideView(show.slide(index))->topLabel(); };
    // The views are found through the uuid of the model object. The cast gives null when no
    // transition view is registered for it, which is why the result is asserted before its opacity
    // is read.
    const auto transitionOf = [&](int index) {
        return dynamic_cast<SVMacStoryboardTransitionView *>(
            storyboard->scene().modelToViewMap().value(show.slide(index)->transitionObject()->uuid()));
    };
    // An expanded chapter's heading starts with a triangle pointing down, followed by the name. A
    // slide inside the chapter shows its bare number, counted from 1.
    EXPECT_TRUE(labelOf(0)->stringValue().startsWith(QStringLiteral("\u25BC A long chapter name")));
    EXPECT_EQ(labelOf(1)->stringValue(), QStringLiteral("2"));

    storyboard->selection().toggleChapter(show.slide(1)); // a slide inside the chapter folds the chapter it belongs to
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Collapse"));
    settle(*storyboard, 400);
    ASSERT_FALSE(show.slide(0)->chapterObject()->expanded());
    EXPECT_EQ(labelOf(0)->opacity(), 1.0);
    for (int index : {1, 2}) {
        EXPECT_EQ(labelOf(index)->opacity(), 0.0) << index;
        EXPECT_FALSE(labelOf(index)->isVisible()) << index;
        ASSERT_TRUE(transitionOf(index)) << index;
        EXPECT_EQ(transitionOf(index)->opacity(), 0.0) << index;
    }
    EXPECT_EQ(labelOf(3)->opacity(), 1.0) << "the next chapter is not folded";
    EXPECT_EQ(transitionOf(0)->opacity(), 1.0);
    // Once the slides stand, the first label ends where the next chapter's label begins.
    EXPECT_LE(labelOf(0)->frame().right(), labelOf(3)->frame().left() + 1e-9);

    // The expansion follows at once, before the collapse has been settled, so the views must end
    // in the expanded state whatever the first call had begun.
    storyboard->selection().collapseAllChapters();
    storyboard->selection().expandAllChapters();
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Expand"));
    settle(*storyboard, 400);
    // Chapter headings at full strength, the bare numbers between them dimmed.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(labelOf(index)->opacity(), index == 0 || index == 3 ? 1.0 : 0.25) << index;
    // Stops one short of the last slide because each label is compared with its right neighbour.
    // The tiny allowance is for floating point rounding.
    for (int index = 0; index < 3; ++index)
        EXPECT_LE(labelOf(index)->frame().right(), labelOf(index + 1)->frame().left() + 1e-9) << index;
}

TEST(StoryboardLabelTrack, LabelsAreRenumberedAfterAnInsertAndFollowADurationChange)
{
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    // Kept before the insert, because afterwards slide(0) is the new slide. The former first slide
    // has moved to index 1 and shows "2", and the one behind it shows "3".
    const auto first = show.slide(0);
    show.controller->insert(authoringfixtures::slidesWithLayers({1}), 0, {});
    first->setDuration(3.5);
    settle(*storyboard, 400);
    EXPECT_EQ(storyboard->slideView(first)->topLabel()->stringValue(), QStringLiteral("2"));
    // The expected text is built with the current locale, since the decimal sign differs: "3.5 s"
    // in one, "3,5 s" in another.
    EXPECT_EQ(storyboard->slideView(first)->bottomLabel()->stringValue(), QLocale().toString(3.5, 'f', 1) + " s");
    EXPECT_EQ(storyboard->slideView(show.slide(2))->topLabel()->stringValue(), QStringLiteral("3"));
    EXPECT_FALSE(storyboard->scene().updateSlideLabelsStartIndex()) << "written once, then nothing is pending";
}

TEST(StoryboardChapters, ChapterOptionsOpenOnTheChaptersOwnSlide)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = storyboardOf(show);
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    show.controller->addChapterObject(show.slide(0));
    settle(*storyboard);
    // The capture starts after the setup, so that the single line expected below can be put down
    // to the call under test.
    testsupport::LogCapture log(platform::logStoryboard());
    ASSERT_TRUE(storyboard->selection().canShowChapterOptions(show.slide(2)));
    storyboard->selection().showChapterOptions(show.slide(2));
    const QStringList lines = log.linesContaining(QStringLiteral("showChapterOptions(for:)"));
    ASSERT_EQ(lines.size(), 1);
    // Slide 2 was asked for, but the chapter begins at slide 0, so the log line has to carry the
    // identifier of that slide's view.
    EXPECT_TRUE(lines.front().contains(storyboard->slideView(show.slide(0))->instanceIdentifier()));
}

} // namespace
