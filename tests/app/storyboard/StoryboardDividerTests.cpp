// The line at the trailing edge of a slide's tile.
#include "storyboard/SVMacStoryboardDivider.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(StoryboardDivider, TheLineEndsHalfAPointBeyondTheTileAndKeepsItsWidthOnScreen)
{
    QGraphicsScene scene;
    auto *tile = new QGraphicsRectItem(0.0, 0.0, 100.0, 50.0);
    // A pen would widen the item's bounds, which stand for the tile's frame.
    tile->setPen(Qt::NoPen);
    scene.addItem(tile);
    auto *top = new QGraphicsRectItem;
    auto *bottom = new QGraphicsRectItem;
    scene.addItem(top);
    scene.addItem(bottom);
    auto *divider = new SVMacStoryboardDivider(SVMacStoryboardDivider::defaultWidth, top, bottom, tile);
    EXPECT_EQ(divider->parentItem(), tile);
    EXPECT_EQ(divider->topView(), top);
    EXPECT_EQ(divider->bottomView(), bottom);
    EXPECT_EQ(divider->acceptedMouseButtons(), Qt::NoButton);
    // Never what a press finds: the transition markers over the tiles' edges are.
    EXPECT_FALSE(scene.items(QPointF(100.25, 25.0)).contains(divider));
    EXPECT_FALSE(scene.items(QPointF(99.9, 25.0)).contains(divider));

    struct Case {
        double magnification;
        double width;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{1.0, 0.5}, Case{0.5, 1.0}, Case{0.25, 2.0}, Case{2.0, 0.25}, Case{0.0, 0.5},
                         Case{-1.0, 0.5}, Case{nan, 0.5}}) {
        const QRectF line = divider->lineRect(c.magnification);
        EXPECT_DOUBLE_EQ(line.width(), c.width) << c.magnification;
        EXPECT_DOUBLE_EQ(line.right(), 100.5) << c.magnification;
        EXPECT_DOUBLE_EQ(line.top(), 0.0);
        EXPECT_DOUBLE_EQ(line.height(), 50.0);
    }
    // The tile grows: the line follows its trailing edge and full height.
    tile->setRect(0.0, 0.0, 140.0, 80.0);
    divider->tileFrameDidChange();
    EXPECT_DOUBLE_EQ(divider->lineRect(1.0).right(), 140.5);
    EXPECT_DOUBLE_EQ(divider->lineRect(1.0).height(), 80.0);
    EXPECT_TRUE(divider->boundingRect().contains(divider->lineRect(0.25)));

    EXPECT_EQ(SVMacStoryboardDivider::color(true), QColor(255, 255, 255, 51));
    EXPECT_EQ(SVMacStoryboardDivider::color(false), QColor(0, 0, 0, 51));
}

// Drawn at two magnifications: the same on-screen width, black at 20 % over a light storyboard.
TEST(StoryboardDivider, ItIsPaintedAtItsOnScreenWidthInTheSchemesGrey)
{
    QGraphicsScene scene;
    auto *tile = new QGraphicsRectItem(0.0, 0.0, 100.0, 50.0);
    tile->setPen(Qt::NoPen);
    scene.addItem(tile);
    new SVMacStoryboardDivider(2.0, nullptr, nullptr, tile);
    const QColor grey(204, 204, 204);
    for (const double magnification : {1.0, 2.0}) {
        const QSize size(int(120 * magnification), int(50 * magnification));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(0, 0, 120, 50));
        painter.end();
        const int y = size.height() / 2;
        // The line ends at 100.5 scene points and is two on-screen pixels wide at each magnification: the
        // pixel columns wholly inside it are grey, those beyond its ends white.
        const double right = 100.5 * magnification;
        const double left = right - 2.0;
        for (int column = int(std::ceil(left)); column + 1 <= int(std::floor(right)); ++column)
            EXPECT_EQ(image.pixelColor(column, y), grey) << magnification << " " << column;
        EXPECT_EQ(image.pixelColor(int(std::floor(left)) - 1, y), QColor(Qt::white)) << magnification;
        EXPECT_EQ(image.pixelColor(int(std::ceil(right)), y), QColor(Qt::white)) << magnification;
    }
}

} // namespace
