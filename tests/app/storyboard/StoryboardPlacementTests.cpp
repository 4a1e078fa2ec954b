// A long show in a small pane: a layout pass places only the items near sight; the others wait hidden and
// take, once a scroll or a reader brings them near, the very frames a pass over the whole show gives them.
#include "AppFixtures.h"
#include "StoryboardFixtures.h"

#include "SVAuthoringSlideshowController.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardLabelTrack.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardSlideView.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <map>

namespace {

using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using Storyboard = SVMacStoryboardViewController;
using Mode = SVMacStoryboardViewMode;

// 300 slides, most with one or two layers, every seventh without (a blank cell), an audio item over slides
// 4 … 6 and one over the last 30 slides; shown in a 500 × 260 pane.
struct LongShow {
    static constexpr int count = 300;
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;
    std::shared_ptr<Storyboard> storyboard;
    std::shared_ptr<SVAudioObject> nearAudio, farAudio;

    LongShow()
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < count; ++index) {
            auto slide = SVModelObject::make<SVSlideObject>();
            const int layers = index % 7 == 3 ? 0 : 1 + index % 2;
            for (int layer = 0; layer < layers; ++layer)
                slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), layer);
            slides.push_back(slide);
        }
        nearAudio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        slides[4]->insertObjectInAudioObjects(nearAudio, 0);
        nearAudio->setLifetime(3);
        farAudio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        slides[count - 30]->insertObjectInAudioObjects(farAudio, 0);
        farAudio->setLifetime(30);
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->makeWindowControllers();
        controller = document->authoringController();
        storyboard = document->windowController()->storyboardViewController();
        showScene(document, *storyboard, QSize(500, 260));
        settle(*storyboard);
    }
    ~LongShow() { appfixtures::closeWithoutAsking(*document); }

    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }
    SVMacStoryboardSlideView *tile(qsizetype index) const { return storyboard->slideView(slide(index)); }
    SVMacStoryboardLayerView *cell(qsizetype index, qsizetype layer = 0) const
    {
        return storyboard->layerView(slide(index)->visualObjects().at(size_t(layer)));
    }
    void scrollTo(int value) const
    {
        QScrollBar *bar = storyboard->scrollView()->horizontalScrollBar();
        bar->setValue(std::min(value, bar->maximum()));
    }
    // The frame of every item the storyboard has placed.
    std::map<SVMacStoryboardObjectView *, QRectF> placedFrames() const
    {
        std::map<SVMacStoryboardObjectView *, QRectF> frames;
        for (SVMacStoryboardObjectView *view : storyboard->objectViews())
            if (storyboard->scene().isPlaced(*view))
                frames[view] = view->frame();
        return frames;
    }
    // The span of the root view that a pass places: what is in sight and a pane's width on each side.
    std::pair<double, double> nearSight() const
    {
        const QRectF seen = storyboard->scrollView()->visibleRect();
        const double pane = storyboard->scrollView()->viewport()->width();
        return {seen.left() - pane, seen.right() + pane};
    }
};

bool near(const QRectF &column, std::pair<double, double> span)
{
    return column.right() >= span.first && column.left() <= span.second;
}

TEST(StoryboardPlacement, APassPlacesOnlyTheSlidesNearSightAndHidesTheRestWithoutASize)
{
    LongShow show;
    const auto span = show.nearSight();
    qsizetype placed = 0;
    for (qsizetype index = 0; index < LongShow::count; ++index) {
        SCOPED_TRACE(index);
        auto *tile = show.tile(index);
        ASSERT_TRUE(tile);
        const QRectF column = show.storyboard->layoutRect(index);
        const bool isNear = near(column, span);
        EXPECT_EQ(show.storyboard->scene().isPlaced(*tile), isNear);
        EXPECT_EQ(tile->isVisible(), isNear);
        if (isNear) {
            ++placed;
            EXPECT_EQ(tile->frame().left(), column.left());
            EXPECT_EQ(tile->frame().width(), column.width());
            EXPECT_EQ(tile->topLabel()->stringValue(), QString::number(index + 1));
            EXPECT_TRUE(tile->topLabel()->isVisible());
        } else {
            for (QGraphicsItem *item : show.storyboard->playhead().topLabelTrack()->childItems()) {
                auto *label = dynamic_cast<SVMacStoryboardLabel *>(item);
                EXPECT_FALSE(label && label->owningSlideView == tile && label->isVisible());
            }
            // A hidden item holds no point and meets no rectangle.
            EXPECT_TRUE(tile->frame().isEmpty());
            EXPECT_FALSE(tile->intersects(show.storyboard->rootView()->boundingRect()));
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_FALSE(show.storyboard->scene().isPlaced(*show.tile(LongShow::count - 1)));
    EXPECT_TRUE(show.storyboard->scene().isPlaced(*show.storyboard->audioObjectView(show.nearAudio)));
    EXPECT_FALSE(show.storyboard->scene().isPlaced(*show.storyboard->audioObjectView(show.farAudio)));
    EXPECT_TRUE(show.storyboard->playheadView()->isVisible());
    // The layout and the root view still cover the whole show.
    EXPECT_EQ(show.storyboard->scene().layout().layoutRects().size(), size_t(LongShow::count));
    EXPECT_EQ(show.storyboard->rootView()->size().width(),
              20.0 + show.storyboard->layoutRect(LongShow::count - 1).right() + 20.0);
}

TEST(StoryboardPlacement, ScrollingToTheEndPlacesTheItemsThereWhereAPassOverTheWholeShowPutsThem)
{
    const struct {
        const char *what;
        Mode mode;
        double scale;
    } cases[] = {{"storyboard at 1", Mode::storyboard, 1.0},
                 {"storyboard at 0.5", Mode::storyboard, 0.5},
                 {"timeline at 0.25", Mode::timeline, 0.25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LongShow show;
        show.storyboard->setViewMode(c.mode);
        show.storyboard->setScale(c.scale);
        settle(*show.storyboard, 400);
        EXPECT_FALSE(show.storyboard->scene().isPlaced(*show.tile(LongShow::count - 1)));
        // To the last slide (the root view keeps the width it had at scale 1).
        show.scrollTo(int(show.storyboard->layoutRect(LongShow::count - 1).right()) - 400);
        auto *last = show.tile(LongShow::count - 1);
        ASSERT_TRUE(show.storyboard->scene().isPlaced(*last));
        EXPECT_TRUE(last->isVisible());
        EXPECT_TRUE(show.storyboard->scene().isPlaced(*show.cell(LongShow::count - 1)));
        EXPECT_TRUE(show.storyboard->scene().isPlaced(*show.storyboard->audioObjectView(show.farAudio)));
        EXPECT_EQ(last->topLabel()->stringValue(), QString::number(LongShow::count));
        EXPECT_TRUE(last->topLabel()->isVisible());
        const auto scrolled = show.placedFrames();

        // A pane that is not shown has no sight to favour: its pass places every item.
        show.storyboard->scrollView()->hide();
        show.storyboard->_updateSubviewLayout(false);
        for (SVMacStoryboardObjectView *view : show.storyboard->objectViews())
            EXPECT_TRUE(show.storyboard->scene().isPlaced(*view));
        for (const auto &[view, frame] : scrolled)
            EXPECT_EQ(view->frame(), frame) << view->metaObject()->className();
        show.storyboard->scrollView()->show();
    }
}

TEST(StoryboardPlacement, AScrollHidesAgainWhatItLeavesFarBehindAndPlacesItAgainOnTheWayBack)
{
    LongShow show;
    const auto start = show.placedFrames();
    const double pane = show.storyboard->scrollView()->viewport()->width();
    // Across the show in half-pane steps: what is placed stays about what a pass places.
    QScrollBar *bar = show.storyboard->scrollView()->horizontalScrollBar();
    size_t most = 0;
    for (int value = 0; value < bar->maximum(); value += int(pane / 2)) {
        show.scrollTo(value);
        most = std::max(most, show.placedFrames().size());
    }
    show.scrollTo(bar->maximum());
    EXPECT_LT(most, 3 * start.size());
    auto *first = show.tile(0);
    EXPECT_FALSE(show.storyboard->scene().isPlaced(*first));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->frame().isEmpty());
    EXPECT_FALSE(first->topLabel()->isVisible());
    EXPECT_FALSE(show.storyboard->scene().isPlaced(*show.storyboard->audioObjectView(show.nearAudio)));
    EXPECT_TRUE(show.storyboard->scene().isPlaced(*show.storyboard->audioObjectView(show.farAudio)));
    EXPECT_TRUE(show.storyboard->playheadView()->isVisible());

    // Back at the start: the same items in the same frames, with their labels.
    show.scrollTo(0);
    const auto back = show.placedFrames();
    for (const auto &[view, frame] : start) {
        ASSERT_TRUE(back.count(view)) << view->metaObject()->className();
        EXPECT_EQ(back.at(view), frame) << view->metaObject()->className();
        EXPECT_TRUE(view->isVisible());
    }
    EXPECT_EQ(first->topLabel()->stringValue(), QStringLiteral("1"));
    EXPECT_TRUE(first->topLabel()->isVisible());
}

TEST(StoryboardPlacement, HitTestsRubberBandsAndReadersOfFramesReachItemsFarOutOfSight)
{
    LongShow show;
    const qsizetype far = LongShow::count - 11;
    ASSERT_FALSE(show.storyboard->scene().isPlaced(*show.cell(far)));
    // Row 0 lies at the same height in every column.
    const double rowY = show.cell(0)->frame().center().y();
    const QPointF onFarCell(show.storyboard->layoutRect(far).center().x(), rowY);

    EXPECT_EQ(show.storyboard->scene().findView<SVMacStoryboardLayerView>(onFarCell), show.cell(far));
    EXPECT_TRUE(show.storyboard->scene().isPlaced(*show.tile(far)));
    EXPECT_EQ(show.storyboard->rootView()->findSubview(onFarCell), show.cell(far));

    // A reader of a frame places the item first.
    auto *other = show.cell(far - 100);
    ASSERT_FALSE(show.storyboard->scene().isPlaced(*other));
    EXPECT_EQ(show.storyboard->scene().ensurePlaced(other)->frame().center().x(),
              show.storyboard->layoutRect(far - 100).center().x() +
                  (show.cell(0)->frame().center().x() - show.storyboard->layoutRect(0).center().x()));

    // A band drawn out of sight, from under the far cell of one slide up into the cell two slides on: the
    // slide between is touched by the band alone.
    const qsizetype first = far - 60;
    ASSERT_FALSE(show.storyboard->scene().isPlaced(*show.tile(first + 1)));
    const double x0 = show.storyboard->layoutRect(first).center().x();
    const double x2 = show.storyboard->layoutRect(first + 2).center().x();
    storyboardfixtures::drag(*show.storyboard, QPointF(x0, show.cell(0)->frame().bottom() + 4.0), QPointF(x2, rowY));
    for (const qsizetype index : {first, first + 1, first + 2}) {
        EXPECT_TRUE(show.controller->isSelected(show.slide(index))) << index;
        EXPECT_TRUE(show.controller->isSelected(show.slide(index)->visualObjects().front())) << index;
    }
    EXPECT_FALSE(show.controller->isSelected(show.slide(first + 3)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
}

TEST(StoryboardPlacement, ASlideInsertedAtTheFrontRenumbersTheLabelsInSightAndThoseThatComeNearLater)
{
    LongShow show;
    show.scrollTo(1 << 30);
    const auto inserted = SVModelObject::make<SVSlideObject>();
    show.controller->insert(inserted, 0);
    settle(*show.storyboard, 400);
    EXPECT_EQ(show.tile(LongShow::count)->topLabel()->stringValue(), QString::number(LongShow::count + 1));
    // The tiles at the front were hidden during the renumbering; they show their new numbers once near.
    auto *second = show.tile(1);
    EXPECT_FALSE(show.storyboard->scene().isPlaced(*second));
    show.scrollTo(0);
    ASSERT_TRUE(show.storyboard->scene().isPlaced(*second));
    EXPECT_EQ(second->topLabel()->stringValue(), QStringLiteral("2"));
    EXPECT_EQ(second->frame().left(), show.storyboard->layoutRect(1).left());
    EXPECT_TRUE(second->topLabel()->isVisible());
}

TEST(StoryboardPlacement, AHiddenTileThatAFoldingChapterBringsIntoSightMovesInFromWhereItStood)
{
    LongShow show;
    show.controller->addChapterObject(show.slide(0));
    show.controller->addChapterObject(show.slide(100));
    settle(*show.storyboard, 200);
    auto *tile = show.tile(100);
    ASSERT_FALSE(show.storyboard->scene().isPlaced(*tile));
    const double stood = show.storyboard->layoutRect(100).left();
    const auto chapter = show.slide(0)->chapterObject();
    chapter->setExpanded(false);
    show.storyboard->playhead().didToggleChapter(chapter);
    // The chapter's first slide keeps its width, the 99 after it fold to 6 each.
    const double folded = 20.0 + 104.0 + 99.0 * 6.0;
    EXPECT_EQ(show.storyboard->layoutRect(100).left(), folded);
    ASSERT_TRUE(show.storyboard->scene().isPlaced(*tile));
    EXPECT_TRUE(tile->isVisible());
    EXPECT_GT(tile->frame().left(), (stood + folded) / 2.0) << "it starts from where it stood";
    EXPECT_EQ(tile->frame().width(), 104.0);
    settle(*show.storyboard, 400);
    EXPECT_EQ(tile->frame().left(), folded);
}

} // namespace
