/*
 * Checks the measuring that comes before any drawing: from a text and its width limits to a
 * logical size, and from there to pixels and the scale really used. Expected values are computed
 * from the inset or from a measured single line, so the tests do not depend on the exact metrics
 * of a font. A fixed width sets the result whatever the text, a wrap width is an upper limit, and
 * without either the text stays on one line.
 */
#include "TextTestSupport.h"

#include "text/SVTextBitmap.h"
#include "text/SVTextRenderer.h"

#include <cmath>
#include <gtest/gtest.h>

using texttest::title;

TEST(TextRenderer, PhysicalSizeRaisesTinyScalesAndCapsLargeBitmaps)
{
    struct Case {
        QSizeF logical;
        double requested;
        QSize pixels;
        double scale;
    };
    // The longer side is capped at 8192 pixels and the scale lowered to match: 5000 at scale 2
    // would be 10000, so the scale becomes 8192 / 5000 = 1.6384 and the height 1638.4, rounded up
    // to 1639. For the tall case the height decides, and 910.2 becomes 911. Scales of zero or less
    // turn into 0.01, where 100 x 50 gives 1 x 0.5 and thus one pixel each way.
    const Case cases[] = {
        {{5000, 1000}, 2.0, {8192, 1639}, 1.6384},
        {{100, 50}, 0.0, {1, 1}, 0.01},
        {{100, 50}, -3.0, {1, 1}, 0.01},
        {{100, 50}, 1.5, {150, 75}, 1.5},
        {{1000, 9000}, 1.0, {911, 8192}, 8192.0 / 9000.0},
    };
    for (const Case &c : cases) {
        // The returned scale can differ from the requested one, so callers have to draw with this
        // one or the text would not fit the pixels.
        const auto [pixels, scale] = SVTextRenderer::physicalSize(c.logical, c.requested);
        EXPECT_EQ(pixels, c.pixels) << c.logical.width() << " x " << c.logical.height() << " @ " << c.requested;
        EXPECT_NEAR(scale, c.scale, 1e-9);
    }
}

TEST(TextRenderer, ContainerWidthIsUnlimitedForZeroNegativeAndNaN)
{
    // NaN needs its own case because ordered comparisons with it are false, so a test for zero or
    // less would let it through.
    for (const double width : {0.0, -4.0, std::nan("")})
        EXPECT_EQ(SVTextRenderer::containerSize(width).width(), SVTextRenderer::maxFiniteSize);
    EXPECT_EQ(SVTextRenderer::containerSize(320.0), QSizeF(320.0, SVTextRenderer::maxFiniteSize));
}

TEST(TextRenderer, FixedWidthSetsTheLogicalWidthAndWrapsTheText)
{
    const SVAttributedString longText =
        title(QStringLiteral("A title long enough to need several lines at three hundred points"), 30.0);
    const SVTextRenderer::Sizes fixed =
        SVTextRenderer::calculateSize(longText, 300.0, std::nullopt, QSizeF(10.0, 5.0), 1.0);
    // The fixed width of 300 applies to the text; the inset of 10 is added left and right.
    EXPECT_EQ(fixed.logicalSize.width(), 320.0);
    const double lineHeight = SVTextRenderer::exactLayoutSize(title(QStringLiteral("A"), 30.0), 0.0).height();
    // The height includes 10 units of vertical inset. Two lines of 30-point text plus that inset
    // stay below 2.5 line heights, so passing takes at least three lines.
    EXPECT_GT(fixed.logicalSize.height(), 2.5 * lineHeight) << "wrapped onto several lines";

    const SVTextRenderer::Sizes short_ =
        SVTextRenderer::calculateSize(title(QStringLiteral("Hi"), 30.0), 300.0, std::nullopt, QSizeF(10.0, 5.0), 2.0);
    EXPECT_EQ(short_.logicalSize.width(), 320.0) << "whatever the text";
    // The scale of 2 affects the pixel size and leaves the logical size at 320.
    EXPECT_EQ(short_.pixelSize.width(), 640);
}

TEST(TextRenderer, WrapWidthBoundsTextWithoutFixedWidthAndNoWrapKeepsOneLine)
{
    const SVAttributedString text = title(QStringLiteral("Words that keep going well past two hundred points"), 20.0);
    const QSizeF oneLine = SVTextRenderer::exactLayoutSize(text, 0.0);
    const SVTextRenderer::Sizes wrapped = SVTextRenderer::calculateSize(text, 0.0, 200.0, QSizeF(4.0, 4.0), 1.0);
    // Wrapped at 200 with an inset of 4 on two sides, the result may reach 208 but can be
    // narrower, since lines break between words.
    EXPECT_LE(wrapped.logicalSize.width(), 208.0);
    EXPECT_GT(wrapped.logicalSize.height(), 2.0 * oneLine.height());
    const SVTextRenderer::Sizes unwrapped =
        SVTextRenderer::calculateSize(text, 0.0, std::nullopt, QSizeF(4.0, 4.0), 1.0);
    // The inset is added before rounding up; rounding the text first could give one unit more.
    EXPECT_EQ(unwrapped.logicalSize.width(), std::ceil(oneLine.width() + 8.0));
    EXPECT_EQ(unwrapped.logicalSize.height(), std::ceil(oneLine.height() + 8.0));
}

TEST(TextRenderer, BitmapsAreAtLeastSixteenPointsEachWay)
{
    const SVAttributedString dot = title(QStringLiteral("."), 4.0);
    const SVTextRenderer::Sizes bare = SVTextRenderer::calculateSize(dot, 0.0, std::nullopt, QSizeF(), 1.0);
    // The minimum of 16 belongs to SVTextBitmap. Code that sizes something with calculateSize
    // alone has to expect smaller results.
    EXPECT_LT(bare.logicalSize.width(), 16.0) << "no floor without a bitmap";
    const SVTextBitmap bitmap(dot, 0.0, std::nullopt, QSizeF(), 1.0);
    EXPECT_EQ(bitmap.logicalWidth(), 16.0);
    EXPECT_EQ(bitmap.logicalHeight(), 16.0);
    ASSERT_TRUE(bitmap.bitmapImage());
    EXPECT_EQ(bitmap.bitmapImage()->size(), QSize(16, 16));
}

TEST(TextRenderer, KerningSpacesTheLettersByItsPointsAndLeavesTheSizeOfTheLetters)
{
    const QString letters = QStringLiteral("Kerning");
    // An absent kern stands for the font's normal spacing and is the baseline that each case is
    // measured against.
    const auto kerned = [&](std::optional<double> kern, double size) {
        SVTextAttributes attributes = texttest::attributes(size);
        attributes.kern = kern;
        return SVAttributedString(letters, attributes);
    };
    struct Case {
        std::optional<double> kern;
        double size;
    };
    // The space goes after every letter, the last one's perhaps not: between n - 1 and n kerns in all.
    const double n = double(letters.size());
    // With seven letters a kern of 10 adds between 60 and 70. The 12-point case expects the same
    // amount, which shows that the kern is in points and not relative to the font size. For -3 the
    // bounds are -21 and -18; their order flips, hence min and max below.
    for (const Case &c : {Case{10.0, 30.0}, Case{2.5, 30.0}, Case{-3.0, 30.0}, Case{10.0, 12.0}, Case{0.0, 30.0}}) {
        const double plain = SVTextRenderer::exactLayoutSize(kerned(std::nullopt, c.size), 0.0).width();
        const double width = SVTextRenderer::exactLayoutSize(kerned(c.kern, c.size), 0.0).width();
        const double kern = c.kern.value_or(0.0);
        EXPECT_GE(width - plain, std::min(kern * (n - 1), kern * n) - 0.1) << kern << " at " << c.size;
        EXPECT_LE(width - plain, std::max(kern * (n - 1), kern * n) + 0.1) << kern << " at " << c.size;
        // Kerning must not change the line height, as it would if the letters were scaled to make
        // the space.
        EXPECT_NEAR(SVTextRenderer::exactLayoutSize(kerned(c.kern, c.size), 0.0).height(),
                    SVTextRenderer::exactLayoutSize(kerned(std::nullopt, c.size), 0.0).height(), 1e-9);
    }
    // A point is one unit of the layout: 30-point letters stand about 30 units high.
    const double lineHeight = SVTextRenderer::exactLayoutSize(kerned(std::nullopt, 30.0), 0.0).height();
    EXPECT_GT(lineHeight, 30.0);
    EXPECT_LT(lineHeight, 40.0);
}
