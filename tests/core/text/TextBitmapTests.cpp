/*
 * Builds bitmaps from short titles and reads single pixels and colour counts back from them. The
 * bitmap measures the text, adds the inset on both sides, lets a background handler paint the
 * frame and draws the text on top. The shape tests obtain handler and inset from the same style,
 * so the space reserved fits the shape drawn. Sizes are checked against SVTextRenderer, because
 * glyph widths depend on the installed font. Shape pixels are addressed with y counted upwards
 * from the bottom edge.
 */
#include "TextTestSupport.h"

#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextBitmap.h"
#include "text/SVTextRenderer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

using texttest::countNear;
using texttest::near;
using texttest::pixelAt;
using texttest::shapePixel;
using texttest::title;

namespace {

// With the pointer 30 long, a speech bubble in this style has a margin of 40. The padding of 10
// comes on top, which puts the text 50 from each edge; the pixel positions in the tests rest on
// these numbers.
SVTextShapeStyle bubbleStyle(SVBackgroundShape shape, const QColor &color)
{
    SVTextShapeStyle style;
    style.backgroundEnabled = true;
    style.shape = shape;
    style.backgroundColor = color;
    style.padding = QPointF(10.0, 10.0);
    style.cornerRadius = 20.0;
    style.arrowVector = QPointF(0.0, -30.0);
    style.arrowWidth = 20.0;
    style.arrowBend = 0.5;
    style.spikeLength = 20.0;
    style.spikeJitter = 0.0;
    return style;
}

SVTextBitmap bitmapWith(const SVTextShapeStyle &style, const QString &text = QStringLiteral("Hello"))
{
    // Zero width and no wrap width keep the text on one line. Scale 1 makes a logical unit one
    // pixel, so tests can use style measures as pixel positions.
    return SVTextBitmap(title(text, 40.0), 0.0, std::nullopt, style.effectiveTextInset(), 1.0,
                        SVTextBackgroundShapes::drawBackgroundHandler(style));
}

} // namespace

TEST(TextBitmap, PlainTitleDrawsItsColourOnTransparency)
{
    const SVTextBitmap bitmap(title(QStringLiteral("Plain"), 40.0, Qt::red), 0.0, std::nullopt, QSizeF(), 2.0);
    ASSERT_TRUE(bitmap.bitmapImage());
    const QImage &image = *bitmap.bitmapImage();
    const QSizeF used = SVTextRenderer::exactLayoutSize(title(QStringLiteral("Plain"), 40.0), 0.0);
    // The exact width is rounded up to a whole logical unit first, and the scaled size is rounded
    // up again to whole pixels.
    EXPECT_EQ(bitmap.logicalWidth(), std::ceil(used.width()));
    EXPECT_EQ(image.size(),
              QSize(int(std::ceil(bitmap.logicalWidth() * 2.0)), int(std::ceil(bitmap.logicalHeight() * 2.0))));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(pixelAt(image, 0, 0)), 0);
    EXPECT_GT(countNear(image, Qt::red, 12), 200);
    // Black would mean that the title's own colour had been ignored.
    EXPECT_EQ(countNear(image, Qt::black, 12), 0);
}

TEST(TextBitmap, BackgroundHandlerGetsThePixelFrameAndScaleAndItsAlphaSparesTheText)
{
    QRectF seenFrame;
    double seenScale = 0.0;
    const SVTextBitmap bitmap(
        title(QStringLiteral("Alpha"), 30.0), 0.0, std::nullopt, QSizeF(8.0, 8.0), 1.5,
        [&](QPainter &painter, const QRectF &frame, double scale) {
            // The handler stores what it was given in the locals outside, and the values are
            // compared once the image exists.
            seenFrame = frame;
            seenScale = scale;
            painter.fillRect(frame, Qt::blue);
        },
        0.5);
    ASSERT_TRUE(bitmap.bitmapImage());
    // The frame is in pixels, already scaled by 1.5, so a handler must apply the scale to its own
    // measures but not to the frame.
    EXPECT_EQ(seenFrame, QRectF(0.0, 0.0, bitmap.physicalWidth(), bitmap.physicalHeight()));
    EXPECT_EQ(seenScale, 1.5);
    // Half of 255 is 127.5; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(qAlpha(pixelAt(*bitmap.bitmapImage(), 1, 1)), 128, 2);
    EXPECT_GT(countNear(*bitmap.bitmapImage(), Qt::black, 12), 50) << "text drawn opaque over the background";
}

TEST(TextBitmap, BoxFillsTheWholeBitmapAndFramesItInside)
{
    SVTextShapeStyle style = bubbleStyle(SVBackgroundShape::box, Qt::blue);
    style.strokeEnabled = true;
    style.strokeColor = Qt::green;
    style.strokeWidth = 4.0;
    style.strokePlacement = SVTextShapeStyle::StrokePlacement::outside;
    const SVTextBitmap bitmap = bitmapWith(style);
    const QImage &image = *bitmap.bitmapImage();
    EXPECT_TRUE(near(pixelAt(image, 1, 1), Qt::green));
    // The frame takes the outer 4 pixels and the padding the next 10, so column 6 is past the
    // green and still before the letters.
    EXPECT_TRUE(near(pixelAt(image, 6, image.height() / 2), Qt::blue));
    EXPECT_GT(countNear(image, Qt::black, 12), 50);
}

TEST(TextBitmap, SpeechBubbleFillsTheBubbleAndThePointerOnly)
{
    const SVTextShapeStyle style = bubbleStyle(SVBackgroundShape::speechBubble, Qt::red);
    EXPECT_EQ(style.effectiveBackgroundShapeMargin(), QSizeF(40.0, 40.0));
    const SVTextBitmap bitmap = bitmapWith(style);
    const QImage &image = *bitmap.bitmapImage();
    const double w = image.width();
    const double h = image.height();
    // Margin 40 and padding 10 on two sides add 100 to the width of the text.
    EXPECT_EQ(bitmap.logicalWidth(), std::ceil(SVTextRenderer::exactLayoutSize(title("Hello", 40.0), 0).width() + 100));

    EXPECT_EQ(qAlpha(shapePixel(image, 2, 2)), 0) << "outside the bubble";
    EXPECT_EQ(qAlpha(shapePixel(image, w - 3, h - 3)), 0);
    // The bubble starts at 40 and the text at 50, so x 44 is between them.
    EXPECT_TRUE(near(shapePixel(image, 44, h / 2), Qt::red)) << "inside the bubble, beside the text";
    // The pointer occupies the margin under the bubble, and height 25 is about halfway along it. A
    // point 35 to the side is well clear of a pointer 20 wide.
    EXPECT_TRUE(near(shapePixel(image, w / 2, 25), Qt::red)) << "inside the pointer below the bubble";
    EXPECT_EQ(qAlpha(shapePixel(image, w / 2 - 35, 25)), 0) << "beside the pointer";
    EXPECT_GT(countNear(image, Qt::black, 12), 50);
}

TEST(TextBitmap, ThoughtCloudAndActionStarFillTheirMiddleAndLeaveTheCorners)
{
    for (const auto shape : {SVBackgroundShape::thoughtBubble, SVBackgroundShape::actionBubble}) {
        const SVTextShapeStyle style = bubbleStyle(shape, Qt::yellow);
        const SVTextBitmap bitmap = bitmapWith(style, QStringLiteral("Thinking"));
        ASSERT_TRUE(bitmap.bitmapImage());
        const QImage &image = *bitmap.bitmapImage();
        // The outline of clouds and stars is irregular, so the probe is placed relative to the
        // text area: 3 to its left is inside the padding of 10.
        const QRectF inner = style.textBoundsRect(QRectF(0, 0, image.width(), image.height()), 1.0);
        EXPECT_EQ(qAlpha(shapePixel(image, 1, 1)), 0) << int(shape);
        EXPECT_EQ(qAlpha(shapePixel(image, image.width() - 2, image.height() - 2)), 0) << int(shape);
        EXPECT_TRUE(near(shapePixel(image, inner.x() - 3, inner.center().y()), Qt::yellow)) << int(shape);
        EXPECT_GT(countNear(image, Qt::black, 12), 50) << int(shape);
    }
}

TEST(TextBitmap, WrappedTitleHasTheWrapWidthAndSavesAsPNG)
{
    const SVAttributedString text =
        title(QStringLiteral("A title that is far too long for one line of the stage"), 24.0);
    const SVTextBitmap bitmap(text, 0.0, 250.0, QSizeF(5.0, 5.0), 1.0);
    const SVTextRenderer::Sizes sizes = SVTextRenderer::calculateSize(text, 0.0, 250.0, QSizeF(5.0, 5.0), 1.0);
    EXPECT_EQ(bitmap.logicalWidth(), sizes.logicalSize.width());
    EXPECT_EQ(bitmap.logicalHeight(), sizes.logicalSize.height());
    // The wrap width limits the text alone; the inset of 5 on two sides comes on top, which gives
    // 260.
    EXPECT_LE(bitmap.logicalWidth(), 260.0);

    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("wrapped.png"));
    ASSERT_TRUE(bitmap.savePNG(path));
    // Takes the size from the saved file, so it also shows that a readable image was written.
    EXPECT_EQ(QImageReader(path).size(), bitmap.bitmapImage()->size());
}

TEST(TextBitmap, ZeroScaleAndEmptyTextStillGiveABitmap)
{
    const SVTextShapeStyle style = bubbleStyle(SVBackgroundShape::thoughtBubble, Qt::yellow);
    const SVTextBitmap tiny(title(QStringLiteral("x")), 0.0, std::nullopt, style.effectiveTextInset(), 0.0,
                            SVTextBackgroundShapes::drawBackgroundHandler(style));
    // A scale of zero is raised to 0.01. The handler therefore still gets a positive scale and the
    // bitmap has at least one pixel.
    EXPECT_EQ(tiny.scale(), 0.01);
    ASSERT_TRUE(tiny.bitmapImage());
    const SVTextBitmap empty(SVAttributedString(), 0.0, std::nullopt, QSizeF(), 1.0);
    ASSERT_TRUE(empty.bitmapImage());
    // An empty text has no extent of its own, so the minimum of 16 units decides the size.
    EXPECT_EQ(empty.bitmapImage()->size(), QSize(16, 16));
}
