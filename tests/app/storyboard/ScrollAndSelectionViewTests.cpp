/*
 * Checks the storyboard's scroll view, selection view and blank view, each first as a bare object
 * and then, where the result depends on a scene, a layout or a selection, in place. The scroll
 * view is watched through its two publishers, the selection view through its colours and the
 * pixels it paints, and the blank view through its line measures and outline colour.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardSelectionView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;

TEST(StoryboardScrollView, EveryScrollOrZoomIsToldAndANewListenerHearsTheLastAtOnce)
{
    SVMacStoryboardScrollView fresh;
    std::vector<QRectF> rects;
    std::vector<double> zooms;
    platform::Cancellable scrolls = fresh.didScroll.sink([&](const QRectF &rect) { rects.push_back(rect); });
    platform::Cancellable zoomed = fresh.didZoom.sink([&](double zoom) { zooms.push_back(zoom); });
    // Nothing has scrolled yet: these are the starting values, handed over on subscribing.
    EXPECT_EQ(rects, (std::vector<QRectF>{QRectF()}));
    EXPECT_EQ(zooms, (std::vector<double>{1.0}));

    CommandShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    showScene(show.document, *storyboard, QSize(300, 200));
    settle(*storyboard);
    auto *scroll = storyboard->scrollView();
    // The first two subscriptions still write to these vectors, but the bare view is not scrolled
    // again, so new entries come from the storyboard's view.
    rects.clear();
    zooms.clear();
    platform::Cancellable watched = scroll->didScroll.sink([&](const QRectF &rect) { rects.push_back(rect); });
    platform::Cancellable zooming = scroll->didZoom.sink([&](double zoom) { zooms.push_back(zoom); });
    ASSERT_EQ(rects.size(), 1u);
    scroll->horizontalScrollBar()->setValue(120);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects.back().left(), 120.0, 1.0);
    // At a zoom of 1.0 the visible rectangle is as wide as the viewport, so the widths can be
    // compared directly.
    EXPECT_EQ(rects.back().width(), scroll->viewport()->width());
    // One entry comes from subscribing and one from the scroll: moving the bar reports the zoom as
    // well, even though it has not changed.
    EXPECT_EQ(zooms, (std::vector<double>{1.0, 1.0}));
}

TEST(StoryboardSelectionView, ItTakesTheAppearancesGreysOnceInASceneAndFillsAndFramesItsBounds)
{
    SVMacStoryboardSelectionView view;
    EXPECT_EQ(view.fillColor().alphaF(), 0.4f) << "outside a scene the first colours stay";
    QGraphicsScene scene;
    scene.addItem(&view);
    EXPECT_NEAR(view.fillColor().alphaF(), 0.2, 1e-6);
    EXPECT_NEAR(view.strokeColor().alphaF(), 0.6, 1e-6);
    view.viewDidChangeEffectiveAppearance(true);
    EXPECT_NEAR(view.fillColor().redF(), 0.6, 1e-6);
    view.viewDidChangeEffectiveAppearance(false);
    EXPECT_NEAR(view.strokeColor().redF(), 0.4, 1e-6);

    view.setFrame(QRectF(0, 0, 20, 10));
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The item is painted without a style option or a widget, so paint must not rely on either.
    view.paint(&painter, nullptr, nullptr);
    painter.end();
    // The outline is darker than the inside, and both let the white through.
    const QColor edge = image.pixelColor(0, 5);
    const QColor inside = image.pixelColor(10, 5);
    EXPECT_LT(edge.red(), inside.red());
    EXPECT_LT(inside.red(), 255);
    // At the fill's alpha of 0.2, even black over white would leave 255 × 0.8 = 204, hence the
    // lower bound of 200.
    EXPECT_GT(inside.red(), 200);
    // A scene deletes the items it still holds when it is destroyed, and it goes before `view`,
    // which lives on the stack; the item therefore has to be taken out first.
    scene.removeItem(&view);
}

TEST(StoryboardBlankView, ItsDashesScaleOnlyInTheStoryboardAndItsOutlineFollowsTheSlidesSelection)
{
    SVMacStoryboardBlankView blank;
    struct Case {
        SVMacStoryboardViewMode mode;
        double scale;
        double width, dash, gap;
    };
    for (const Case &c : {Case{SVMacStoryboardViewMode::storyboard, 0.5, 1.5, 4.0, 3.0},
                          Case{SVMacStoryboardViewMode::storyboard, 1.0, 3.0, 8.0, 6.0},
                          Case{SVMacStoryboardViewMode::timeline, 0.5, 1.0, 8.0, 6.0}}) {
        blank.updateLayout(c.mode, true, c.scale, false);
        // In the storyboard, the line width is multiplied by the scale before comparing: the
        // expected 1.5 at 0.5 and 3.0 at 1.0 both mean a line width of 3. In the timeline the
        // factor is 1, so the width is compared as it is, and the dashes stay 8 and 6 even at a
        // scale of 0.5.
        const double f = c.mode == SVMacStoryboardViewMode::storyboard ? c.scale : 1.0;
        EXPECT_EQ(blank.lineWidth() * f, c.width) << c.scale;
        EXPECT_EQ(blank.dashPattern(), std::make_pair(c.dash, c.gap)) << c.scale;
    }

    // The middle slide has no layers, so a blank view stands in its place.
    CommandShow show({1, 0, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    auto *cell = dynamic_cast<SVMacStoryboardBlankView *>(
        storyboard->scene().modelToViewMap().value(SVMacStoryboardBlankView::key(*show.slide(1))));
    ASSERT_TRUE(cell);
    QColor faint = cell->outlineColor(HVColorScheme::dark);
    // rgb() leaves the alpha out, so the hue and the opacity are checked separately.
    EXPECT_EQ(faint.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(faint.alphaF(), 0.15, 1e-3);
    EXPECT_EQ(cell->outlineColor(HVColorScheme::light).rgb(), QColor(Qt::black).rgb());
    show.controller->select({show.slide(1)}, {}, {}, false);
    QColor chosen = cell->outlineColor(HVColorScheme::dark);
    EXPECT_EQ(chosen.rgb(), cell->selectedFillColor().rgb());
    EXPECT_NEAR(chosen.alphaF(), 0.8, 1e-3);
    show.controller->select({show.slide(0)}, {}, {}, false);
    EXPECT_NEAR(cell->outlineColor(HVColorScheme::dark).alphaF(), 0.15, 1e-3) << "deselected without a rebuild";
}

} // namespace
