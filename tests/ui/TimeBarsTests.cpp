// The time scale and the tinted portions behind a keyframe curve: where the second bars fall, what share a
// portion tints at each alignment, and what they paint.
#include "optionsviews/SVTimescaleView.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// std::nan is an ordinary library function rather than a constant, hence const here and constexpr
// above.
const double notANumber = std::nan("");

// The columns of the image that hold any painted pixel.
std::vector<int> paintedColumns(const QImage &image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) != 0) {
                // One painted pixel settles the column. Leaving the inner loop lists each column
                // once and in rising order, which the checks of front(), back() and size() depend
                // on.
                columns.push_back(x);
                break;
            }
    return columns;
}

QImage canvas(int width)
{
    // A new QImage has undefined contents. It is cleared to transparent because paintedColumns()
    // counts any pixel whose alpha is not 0.
    QImage image(width, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Second s lies at s * width / duration: with 2.5 seconds over 100 points, seconds 1 and 2 fall at
// 40 and 80. Zero, negative and non-finite durations must give an empty list.
TEST(TimeBars, TheScaleMarksEveryWholeSecondStrictlyInsideTheDuration)
{
    const struct {
        double duration;
        double width;
        std::vector<double> centres;
    } cases[] = {
        {SVTimescaleView::defaultDuration, 100, {}},
        {0, 100, {}},
        {-3, 100, {}},
        {0.5, 100, {}},
        {notANumber, 100, {}},
        {infinity, 100, {}},
        {3.0, 300, {100, 200}}, // none at the end of a whole-number duration
        {3.5, 350, {100, 200, 300}},
        {2.5, 100, {40, 80}},
        {5.0, 200, {40, 80, 120, 160}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVTimescaleView::marks(c.duration, c.width), c.centres) << c.duration;
}

// The position is not held to the width: time 3 of a duration of 2 lies at 150 of 100. A duration
// of 0 or less gives 0 instead of a division.
TEST(TimeBars, ATimeLiesAtItsShareOfTheWidthAndAtTheLeadingEdgeWithoutADuration)
{
    const struct {
        double time;
        double duration;
        double x;
    } cases[] = {{1, 2.5, 40}, {2.5, 2.5, 100}, {0, 2.5, 0}, {1, 0, 0}, {1, -2, 0}, {3, 2, 150}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SVTimescaleView::x(c.time, c.duration, 100), c.x) << c.time << " of " << c.duration;
}

// On a width of 200, a quarter is 50 wide and starts at 200 - 50 = 150 when trailing; a centred
// half starts at (200 - 100) / 2 = 50. Shares above 1 are not cut: 1.5 centred is 300 wide from
// -50. Negative and non-finite shares shrink to width 0 at the point the alignment fixes, such as
// 100 for the centre.
TEST(TimeBars, APortionTintsItsShareAtItsEdgeOrAroundTheMiddle)
{
    using A = SVTimePortionView::Alignment;
    // The odd top of 1 and height of 14 must come back unchanged, since only the horizontal extent
    // depends on the share.
    const QRectF rect(0, 1, 200, 14);
    const struct {
        const char *name;
        double fraction;
        A alignment;
        double left;
        double width;
    } cases[] = {
        {"default", SVTimePortionView::defaultFraction, A::leading, 0, 20},
        {"none", 0, A::trailing, 200, 0},
        {"whole, leading", 1, A::leading, 0, 200},
        {"whole, centred", 1, A::center, 0, 200},
        {"whole, trailing", 1, A::trailing, 0, 200},
        {"a quarter at the end", 0.25, A::trailing, 150, 50},
        {"half around the middle", 0.5, A::center, 50, 100},
        {"beyond the rect", 1.5, A::leading, 0, 300},
        {"beyond on both sides", 1.5, A::center, -50, 300},
        {"negative", -0.5, A::leading, 0, 0},
        {"no number", notANumber, A::center, 100, 0},
        {"infinite", infinity, A::leading, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVTimePortionView::portion(rect, c.fraction, c.alignment), QRectF(c.left, 1, c.width, 14)) << c.name;
}

TEST(TimeBars, AWarningSpanIsItsShareOfTheDurationAndNothingWithoutADuration)
{
    const struct {
        double span;
        double duration;
        double fraction;
    } cases[] = {{1, 5, 0.2}, {2, 5, 0.4}, {5, 5, 1}, {1, 0, 0}, {1, -1, 0}, {0, 5, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SVTimePortionView::fraction(c.span, c.duration), c.fraction) << c.span << "/" << c.duration;
}

TEST(TimeBars, TheScaleAndThePortionsPaintOnlyWhereTheyLie)
{
    QImage bars = canvas(100);
    {
        // The inner scope destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&bars);
        SVTimescaleView::paint(painter, QRectF(0, 0, 100, 10), 2.5, Qt::black);
    }
    const std::vector<int> columns = paintedColumns(bars);
    ASSERT_EQ(columns.size(), 2u);
    // One column of tolerance, as a bar centred on 40 may cover a neighbouring column.
    EXPECT_LE(std::abs(columns[0] - 40), 1);
    EXPECT_LE(std::abs(columns[1] - 80), 1);

    QImage none = canvas(100);
    {
        QPainter painter(&none);
        // Both calls have nothing to draw: the default duration has no marks, and a share of 0 has
        // no width.
        SVTimescaleView::paint(painter, QRectF(0, 0, 100, 10), SVTimescaleView::defaultDuration, Qt::black);
        SVTimePortionView::paint(painter, QRectF(0, 0, 100, 10), 0, SVTimePortionView::Alignment::trailing);
    }
    EXPECT_TRUE(paintedColumns(none).empty());

    QImage quarter = canvas(200);
    {
        QPainter painter(&quarter);
        SVTimePortionView::paint(painter, QRectF(0, 0, 200, 10), 0.25, SVTimePortionView::Alignment::trailing);
    }
    const std::vector<int> tinted = paintedColumns(quarter);
    ASSERT_FALSE(tinted.empty());
    // A quarter of 200 is 50, so the trailing tint covers columns 150 to 199 and no others.
    EXPECT_EQ(tinted.front(), 150);
    EXPECT_EQ(tinted.back(), 199);
    EXPECT_EQ(tinted.size(), 50u);
    EXPECT_GT(qAlpha(quarter.pixel(175, 5)), 0);
}
