// The program's own cursors: made from its images with the arrow's tip as hot spot, new at every call, and
// the standard arrow for an image that is missing.
#include "platform/widgets/HVCursors.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(HVCursors, EachIsItsImageWithTheTipOfTheArrowAsHotSpot)
{
    const struct {
        const char *name;
        QCursor (*make)();
    } cursors[] = {{"plus", &hvcursors::plus}, {"minus", &hvcursors::minus}, {"move", &hvcursors::move}};
    QList<QImage> images;
    for (const auto &c : cursors) {
        SCOPED_TRACE(c.name);
        const QCursor cursor = c.make();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), QPoint(3, 4));
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        // The tip is drawn at the hot spot; nothing lies above it or to its left.
        EXPECT_GT(qAlpha(image.pixel(3, 4)), 0);
        for (const QPoint outside : {QPoint(0, 0), QPoint(1, 4), QPoint(3, 1)})
            EXPECT_EQ(qAlpha(image.pixel(outside)), 0) << outside.x() << "," << outside.y();
        // A new cursor at every call, alike.
        const QCursor again = c.make();
        EXPECT_NE(&again, &cursor);
        EXPECT_EQ(again.hotSpot(), cursor.hotSpot());
        EXPECT_EQ(again.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), image);
        images << image;
    }
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[0], images[2]);
    EXPECT_NE(images[1], images[2]);
}

TEST(HVCursors, AMissingImageGivesTheStandardArrow)
{
    EXPECT_EQ(hvcursors::named(QStringLiteral("cursor-that-is-not-there")).shape(), Qt::ArrowCursor);
}
