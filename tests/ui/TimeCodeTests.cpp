/*
 * Checks the conversion of seconds to time text and back, and the view that draws a time as a
 * labelled tick. The view's formatter rounds to the asked digits, while timecodeString() cuts down
 * to whole frames. Typed text goes through two parsers that must agree on each case. Input without
 * a usable value gives no text, a row of dashes or no number.
 */
#include "controls/SVNumberFormatter.h"
#include "controls/SVTimeCodeView.h"
#include "controls/SVTimecodeString.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Rounding applies to the whole time, not to the seconds part alone: 59.9996 with three digits
// becomes 60.000 and has to carry into the minutes as 0:01:00.000. Between the minimum and maximum
// digits only those needed appear, so 1.25 with 0 to 3 digits keeps two.
TEST(TimeCodeViewFormatter, SecondsBecomeHoursMinutesAndSecondsWithTheAskedFractionDigits)
{
    struct Case {
        double seconds;
        int minimumDigits, maximumDigits;
        bool grouped;
        std::optional<QString> text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {0, 0, 0, false, QStringLiteral("0:00:00")},
        {83, 0, 0, false, QStringLiteral("0:01:23")},
        {83.7, 0, 0, false, QStringLiteral("0:01:24")},
        {83.7, 1, 1, false, QStringLiteral("0:01:23.7")},
        {3725.5, 3, 3, false, QStringLiteral("1:02:05.500")},
        {59.9996, 3, 3, false, QStringLiteral("0:01:00.000")},
        {1.25, 0, 3, false, QStringLiteral("0:00:01.25")},
        {2, 0, 3, false, QStringLiteral("0:00:02")},
        {-5, 0, 0, false, QStringLiteral("-0:00:05")},
        {1234 * 3600.0, 0, 0, true, QStringLiteral("1,234:00:00")},
        {nan, 0, 0, false, std::nullopt},
        {std::numeric_limits<double>::infinity(), 3, 3, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        // A fresh formatter for each case leaves the one shared by the views untouched.
        SVTimeCodeView::Formatter formatter;
        formatter.minimumFractionDigits = c.minimumDigits;
        formatter.maximumFractionDigits = c.maximumDigits;
        formatter.hasThousandSeparators = c.grouped;
        EXPECT_EQ(formatter.string(c.seconds), c.text);
    }
}

// Frames are cut, not rounded: 3600.5 seconds at 25 frames leaves 12.5 frames and shows 12. Yet
// 5.42, which has no exact binary form, must still show 42 and not 41.
TEST(TimecodeString, CountsWholeFramesAtTheRate)
{
    struct Case {
        double seconds;
        int fps;
        QString text;
    };
    const std::vector<Case> cases = {
        {0, 100, QStringLiteral("0:00:00:00")},
        {5.42, 100, QStringLiteral("0:00:05:42")},
        {61.999, 100, QStringLiteral("0:01:01:99")},
        {3600.5, 25, QStringLiteral("1:00:00:12")},
        {std::numeric_limits<double>::quiet_NaN(), 100, QStringLiteral("--:--:--:--")},
        {1, 0, QStringLiteral("--:--:--:--")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timecodeString(c.seconds, c.fps), c.text) << c.seconds;
}

// formatter() hands out a reference to a single object, so a setting changed here would reach the
// other views too. The test only reads it.
TEST(TimeCodeView, AllViewsShareOneFormatterSetUpOnce)
{
    SVTimeCodeView::Formatter &shared = SVTimeCodeView::formatter();
    EXPECT_EQ(&shared, &SVTimeCodeView::formatter());
    EXPECT_FALSE(shared.allowsFloats());
    EXPECT_EQ(shared.minimumFractionDigits, 3);
    EXPECT_EQ(shared.maximumFractionDigits, 3);
    EXPECT_FALSE(shared.hasThousandSeparators);
    EXPECT_TRUE(shared.lenient);
}

// The offset is time times scale, 2.5 * 40 = 100 and 2.5 * 80 = 200, while the label depends on
// the time alone.
TEST(TimeCodeView, TheMarkIsShiftedByTimeTimesScaleAndKeepsItsLabel)
{
    const SVTimeCodeView start(0, 40);
    EXPECT_EQ(start.offset(), 0);
    EXPECT_EQ(start.label(), QStringLiteral("0:00:00.000"));

    const SVTimeCodeView once(2.5, 40), twice(2.5, 80);
    EXPECT_EQ(once.offset(), 100);
    EXPECT_EQ(twice.offset(), 200);
    EXPECT_EQ(once.label(), twice.label());
    EXPECT_EQ(once.label(), QStringLiteral("0:00:02.500"));
}

TEST(TimeCodeView, TheTickIsDrawnFaintlyAtTheOffsetAndNothingBeforeIt)
{
    SVTimeCodeView view(1.0, 30);
    view.resize(view.sizeHint());
    // The tick for 1.0 at a scale of 30 lies in column 30, which exists only from a width of 31.
    ASSERT_GE(view.width(), 31);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The empty flags leave out the window background that the default flags would draw; with it,
    // pixels beside the tick would not stay transparent.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const int bottom = view.height() - 1;
    const QColor tick = image.pixelColor(30, bottom);
    EXPECT_NEAR(tick.alphaF(), SVTimeCodeView::opacity, 0.02);
    // The tick fills the lowest tickHeight rows, so this is the first row above it.
    EXPECT_EQ(image.pixelColor(30, bottom - SVTimeCodeView::tickHeight).alpha(), 0);
    for (int x = 0; x < 30; ++x)
        ASSERT_EQ(image.pixelColor(x, bottom).alpha(), 0) << x;
}

} // namespace

// Parts count from the right: 1:02:03 is 3600 + 120 + 3 = 3723, and a lone number is seconds. Only
// the leading part may exceed 59, so 100:00 is 6000 but 1:60 is refused. A fraction is accepted
// only in the last part, and exponents, decimal commas and a fourth part are refused.
TEST(TimeCodeFormatter, TypedTimesReadBackAsSecondsAndAnythingElseAsNone)
{
    const std::optional<double> none;
    struct Case {
        const char *typed;
        std::optional<double> seconds;
    };
    for (const Case &c : {Case{"0:00:03.25", 3.25},
                          Case{"1:02:03", 3723},
                          Case{"2:30", 150},
                          Case{"90", 90},
                          Case{"12.5", 12.5},
                          Case{".5", 0.5},
                          Case{" 0:01 ", 1},
                          Case{"-0:01", -1},
                          Case{"100:00", 6000},
                          Case{"", none},
                          Case{"nan", none},
                          Case{"inf", none},
                          Case{"1e400", none},
                          Case{"1e3", none},
                          Case{"99:99:99:99", none},
                          Case{"1:60", none},
                          Case{"1:00:60", none},
                          Case{"1::2", none},
                          Case{":", none},
                          Case{"1:2.5:3", none},
                          Case{"--1", none},
                          Case{"12,5", none},
                          Case{"99999999999999999:00:00", none}}) {
        EXPECT_EQ(HVTimeCodeFormatter::timecodeFormatter().seconds(QString::fromLatin1(c.typed)), c.seconds) << c.typed;
        EXPECT_EQ(SVNumberFormatter::timecode().value(QString::fromLatin1(c.typed)), c.seconds) << c.typed;
    }
    // This formatter writes two fraction digits, unlike the three of the view's own.
    EXPECT_EQ(SVNumberFormatter::timecode().string(200), QStringLiteral("0:03:20.00"));
}
