/*
 * Checks how a width to height ratio is read from text or a number, reduced to lowest terms, and
 * turned into a size for a given height. Text and numbers that make no sense fall back to 1:1, and
 * numbers outside a fixed range are capped. Much of the rest concerns the limits of 64-bit
 * integers, where division and multiplication have to be kept from trapping or wrapping.
 */
#include "layers/SVAspectRatio.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(AspectRatioTest, TextGivesTheRatio)
{
    struct Case {
        const char *text;
        int64_t width;
        int64_t height;
        const char *description;
    };
    // Two numbers around a colon are taken as they are, so 1920:1080 is reduced in the
    // description. A single number snaps to a nearby common ratio, as 1.78 does to 16:9, or else
    // becomes millionths: 1.85 gives 1'850'000 over 1'000'000, whose common divisor 50'000 leaves
    // 37:20. A comma works as a decimal point, and 25 is capped at 10.
    const Case cases[] = {
        {"16:9", 16, 9, "16:9"},
        {"1920:1080", 1920, 1080, "16:9"},
        {" 4 : 3 ", 4, 3, "4:3"},
        {"1.78", 16, 9, "16:9"},
        {"1,78", 16, 9, "16:9"},
        {"1.85", 1'850'000, 1'000'000, "37:20"},
        {"4.0:3", 4, 3, "4:3"},
        {"0.5", 500'000, 1'000'000, "1:2"},
        {"25", 10'000'000, 1'000'000, "10:1"},
        // Euclid with truncating remainders gives -1 here, so the sign moves to the height.
        {"-16:9", -16, 9, "16:-9"},
        {"", 1, 1, "1:1"},
        {"abc", 1, 1, "1:1"},
        {"16:9:1", 1, 1, "1:1"},
        {":9", 1, 1, "1:1"},
        {"nan", 1, 1, "1:1"},
        {"0.0:0.0", 1, 1, "1:1"},
        // A ratio without a height is refused rather than kept to divide by zero later.
        {"5:0", 1, 1, "1:1"},
        {"5.0:0", 1, 1, "1:1"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.text);
        const SVAspectRatio ratio{QString::fromUtf8(entry.text)};
        EXPECT_EQ(ratio, SVAspectRatio(entry.width, entry.height));
        EXPECT_EQ(ratio.description(), QString::fromLatin1(entry.description));
    }
}

TEST(AspectRatioTest, NumbersSnapToCommonRatios)
{
    EXPECT_EQ(SVAspectRatio(1.7777), SVAspectRatio(16, 9));
    // Snapping allows some distance: 1.52 is 0.02 away from 3:2 and still becomes it, while 2.0
    // further down is near no common ratio and stays in millionths.
    EXPECT_EQ(SVAspectRatio(1.52), SVAspectRatio(3, 2));
    EXPECT_EQ(SVAspectRatio(1.3333), SVAspectRatio(4, 3));
    EXPECT_EQ(SVAspectRatio(0.97), SVAspectRatio(1, 1));
    EXPECT_EQ(SVAspectRatio(0.75), SVAspectRatio(3, 4));
    EXPECT_EQ(SVAspectRatio(2.0), SVAspectRatio(2'000'000, 1'000'000));
    // Numbers are held between 0.1 and 10, so 0.01 becomes 100'000 millionths and infinity becomes
    // ten million. NaN has no place in that range and gives 1:1.
    EXPECT_EQ(SVAspectRatio(0.01), SVAspectRatio(100'000, 1'000'000));
    EXPECT_EQ(SVAspectRatio(std::numeric_limits<double>::quiet_NaN()), SVAspectRatio(1, 1));
    EXPECT_EQ(SVAspectRatio(std::numeric_limits<double>::infinity()), SVAspectRatio(10'000'000, 1'000'000));
}

TEST(AspectRatioTest, NormalizedReducesAndKeepsZeroSafe)
{
    EXPECT_EQ(SVAspectRatio(1920, 1080).normalized(), SVAspectRatio(16, 9));
    EXPECT_EQ(SVAspectRatio(0, 0).normalized(), SVAspectRatio(1, 1));
    // The common divisor of 5 and 0 is 5, which leaves 1:0. For 0:0 the divisor itself would be
    // zero, so that pair needs its own answer.
    EXPECT_EQ(SVAspectRatio(5, 0).normalized(), SVAspectRatio(1, 0));
    EXPECT_EQ(SVAspectRatio(0, 7).normalized(), SVAspectRatio(0, 1));
}

TEST(AspectRatioTest, RatiosWhoseSignFlipOverflowsStayUsable)
{
    // min / -1 and min % -1 trap; typed or stored text can give either.
    using Pair = std::pair<int64_t, int64_t>;
    constexpr int64_t least = std::numeric_limits<int64_t>::min();
    const SVAspectRatio typed(QStringLiteral("-9223372036854775808:-1"));
    EXPECT_EQ(typed, SVAspectRatio(least, -1));
    EXPECT_EQ(typed.normalized(), SVAspectRatio(least, -1)) << "already reduced";
    EXPECT_EQ(typed.description(), QStringLiteral("-9223372036854775808:-1"));
    EXPECT_EQ(typed.resolution(1).second, 1);
    EXPECT_EQ(SVAspectRatio(-1, least).normalized(), SVAspectRatio(-1, least));
    EXPECT_EQ(SVAspectRatio(least, least).normalized(), SVAspectRatio(1, 1));
    EXPECT_EQ(SVAspectRatio(least, 2).normalized(), SVAspectRatio(least / 2, 1));
    // Here the divisor is the least value itself, and dividing it by itself gives 1 without any
    // overflow.
    EXPECT_EQ(SVAspectRatio(least, 0).normalized(), SVAspectRatio(1, 0));
    // Truncating remainders run 4, -6, 4, -2, 0, so the divisor is -2 and 4:-6 becomes -2:3.
    EXPECT_EQ(SVAspectRatio(4, -6).normalized(), SVAspectRatio(-2, 3)) << "a negative divisor flips the signs";
    // The exact width would be 2 to the power 64, which does not fit, so it stops at the largest
    // value.
    EXPECT_EQ(SVAspectRatio(least, -1).resolution(2), Pair(std::numeric_limits<int64_t>::max(), 2));
}

TEST(AspectRatioTest, ResolutionForAHeight)
{
    using Pair = std::pair<int64_t, int64_t>;
    EXPECT_EQ(SVAspectRatio(1920, 1080).resolution(1080), Pair(1920, 1080));
    EXPECT_EQ(SVAspectRatio(4, 3).resolution(1080), Pair(1440, 1080));
    EXPECT_EQ(SVAspectRatio(16, 9).resolution(1080), Pair(1920, 1080));
    // 100 * 16 / 9 is 177.78, and the width is cut down to 177 rather than rounded up.
    EXPECT_EQ(SVAspectRatio(16, 9).resolution(100), Pair(177, 100));
    EXPECT_EQ(SVAspectRatio(0, 0).resolution(720), Pair(720, 720));
    // Reachable through the plain constructor; answers like 0:0 instead of dividing by zero.
    EXPECT_EQ(SVAspectRatio(5, 0).resolution(720), Pair(720, 720));
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    // Twice the largest value overflows, so the width stays at the limit on the side of its sign.
    EXPECT_EQ(SVAspectRatio(big, 1).resolution(2), Pair(big, 2));
    EXPECT_EQ(SVAspectRatio(-big, 1).resolution(2), Pair(std::numeric_limits<int64_t>::min(), 2));
}

} // namespace
