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
    EXPECT_EQ(rects, (std::vector<QRectF>{QRectF()}));
    EXPECT_EQ(zooms, (std::vector<double>{1.0}));

    CommandShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    showScene(show.document, *storyboard, QSize(300, 200));
    settle(*storyboard);
    auto *scroll = storyboard->scrollView();
    rects.clear();
    zooms.clear();
    platform::Cancellable watched = scroll->didScroll.sink([&](const QRectF &rect) { rects.push_back(rect); });
    platform::Cancellable zooming = scroll->didZoom.sink([&](double zoom) { zooms.push_back(zoom); });
    ASSERT_EQ(rects.size(), 1u);
    scroll->horizontalScrollBar()->setValue(120);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects.back().left(), 120.0, 1.0);
    EXPECT_EQ(rects.back().width(), scroll->viewport()->width());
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
    view.paint(&painter, nullptr, nullptr);
    painter.end();
    // The outline is darker than the inside, and both let the white through.
    const QColor edge = image.pixelColor(0, 5);
    const QColor inside = image.pixelColor(10, 5);
    EXPECT_LT(edge.red(), inside.red());
    EXPECT_LT(inside.red(), 255);
    EXPECT_GT(inside.red(), 200);
    scene.removeItem(&view);
}

} // namespace
