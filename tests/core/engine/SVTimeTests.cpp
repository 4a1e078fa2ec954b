/*
 * Pins down the arithmetic of SVTime, a count of units together with a timescale in units per
 * second. Conversion from seconds, comparison, sums and products are checked on ordinary values
 * first and then at their limits: overflow, differing timescales and the special times such as the
 * infinities. Failures do not throw; they surface as an invalid time whose seconds are NaN, and
 * further arithmetic keeps it invalid. The last tests cover what is built on top, fractions of a
 * span and the clock text.
 */
#include "engine/SVTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected values follow from adding 0.5 to seconds × timescale and cutting towards zero.
// 1/120 at 60 gives 0.5 + 0.5 = 1, while -0.3 at 60 gives -18 + 0.5 = -17.5 and so -17, not -18.
// Rounding negatives symmetrically would change these results.
TEST(SVTimeTest, secondsRoundHalfUpAndTruncateNegativeProducts)
{
    struct Case {
        double seconds;
        int32_t timescale;
        int64_t value;
    };
    const Case cases[] = {
        {0.25, 60, 15},    {1.0 / 120.0, 60, 1}, {-0.3, 60, -17},       {0.0, 60, 0},
        {2.5, 1000, 2500}, {1.0 / 180.0, 60, 0}, {-1.0 / 120.0, 60, 0}, {1.0, 1'000'000, 1'000'000},
    };
    for (const Case &c : cases) {
        const SVTime time = SVTime::fromSeconds(c.seconds, c.timescale);
        EXPECT_TRUE(time.isValid()) << c.seconds;
        EXPECT_EQ(time.value(), c.value) << c.seconds << " at " << c.timescale;
        EXPECT_EQ(time.timescale(), c.timescale) << c.seconds;
    }
}

// The value 2e17 would itself fit 64 bits; it is the multiplication by the timescale that
// overflows, at 60 units per second to 1.2e19 against a limit of about 9.2e18.
TEST(SVTimeTest, secondsThatDoNotFitGiveAnInvalidTime)
{
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -1e300,
                            2e17};
    for (const double seconds : cases) {
        const SVTime time = SVTime::fromSeconds(seconds);
        EXPECT_FALSE(time.isValid()) << seconds;
        EXPECT_TRUE(std::isnan(time.seconds())) << seconds;
        EXPECT_FALSE((time * 2.0).isValid()) << seconds;
    }
    // A valid time can turn invalid too, when the factor makes the product unrepresentable.
    EXPECT_FALSE((SVTime(90) * std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(SVTime::fromSeconds(1.0, 0).isValid()) << "a timescale of 0";
}

TEST(SVTimeTest, comparisonOrdersTheInstantsNotTheFields)
{
    // 30/60 and 15/30 are both half a second and compare equal although both fields differ.
    // Comparing the fields would also put 1/1 before 59/60.
    EXPECT_EQ(SVTime(30, 60), SVTime(15, 30));
    EXPECT_LT(SVTime(29, 60), SVTime(15, 30));
    EXPECT_GE(SVTime(31, 60), SVTime(15, 30));
    EXPECT_GT(SVTime(1, 1), SVTime(59, 60));
    EXPECT_LE(SVTime(-1, 60), SVTime(0, 7));

    // The special times have fixed places: negative infinity below every finite time, then
    // indefinite, positive infinity and finally invalid. Invalid equals itself, unlike NaN, so the
    // order stays total and sorting remains well defined.
    const SVTime invalid{platform::MediaTime::invalidTime()};
    const SVTime plus{platform::MediaTime::positiveInfinityTime()};
    const SVTime minus{platform::MediaTime::negativeInfinityTime()};
    const SVTime indefinite{platform::MediaTime::indefiniteTime()};
    const SVTime huge(std::numeric_limits<int64_t>::max(), 1);
    EXPECT_LT(minus, SVTime(std::numeric_limits<int64_t>::min(), 1));
    EXPECT_LT(huge, indefinite);
    EXPECT_LT(indefinite, plus);
    EXPECT_LT(plus, invalid);
    EXPECT_EQ(invalid, SVTime(platform::MediaTime::invalidTime()));
}

TEST(SVTimeTest, arithmeticKeepsTheTimescaleAndIsExact)
{
    const SVTime t(45, 60);
    // A number of seconds is converted to the time's own scale: 0.5 s is 30 units of 1/60, and 45
    // + 30 = 75.
    EXPECT_EQ((t + 0.5).value(), 75);
    EXPECT_EQ((t + 0.5).timescale(), 60);
    EXPECT_EQ((0.5 + t).value(), 75);
    EXPECT_EQ((0.5 + t).timescale(), 60);
    SVTime u = t;
    u += 0.25;
    u += SVTime(5, 60);
    u -= SVTime(2, 60);
    // 45 + 15 + 5 - 2 = 63, with 0.25 s counting as 15 units.
    EXPECT_EQ(u.value(), 63);
    EXPECT_EQ((SVTime(7, 60) - SVTime(9, 60)).value(), -2);

    EXPECT_EQ((SVTime(90) * 2.0).value(), 180);
    EXPECT_EQ((SVTime(90) * (1.0 / 3.0)).value(), 30);
    EXPECT_EQ((0.5 * SVTime(90)).value(), 45);
    EXPECT_EQ((SVTime(90) * 2.0).timescale(), 60);
}

TEST(SVTimeTest, mixedTimescalesMeetAtTheirCommonMultiple)
{
    // The least common multiple of 60 and 25 is 300, so 1/60 becomes 5/300 and 1/25 becomes
    // 12/300. The sum is 17/300 and the difference -7/300, both without rounding.
    const SVTime sum = SVTime(1, 60) + SVTime(1, 25);
    EXPECT_EQ(sum.timescale(), 300);
    EXPECT_EQ(sum.value(), 17);
    EXPECT_EQ(SVTime(1, 60) - SVTime(1, 25), SVTime(-7, 300));

    // Beyond the largest timescale the result is rounded, still close to the true sum.
    const SVTime odd = SVTime(1, 2147483629) + SVTime(1, 2147483587);
    EXPECT_TRUE(odd.isValid());
    EXPECT_NEAR(odd.seconds(), 2.0 / 2147483600.0, 1e-15);
    EXPECT_TRUE(odd.t.flags & platform::MediaTime::hasBeenRoundedFlag);

    // A value that would overflow halves the timescale rather than wrapping around.
    const SVTime big(std::numeric_limits<int64_t>::max() - 1, 1000);
    const SVTime doubled = big + big;
    EXPECT_TRUE(doubled.isValid());
    EXPECT_GT(doubled, big);
    EXPECT_NEAR(doubled.seconds() / big.seconds(), 2.0, 1e-9);
}

// Infinity absorbs finite times, and subtracting it flips its sign. Opposite infinities added, or
// equal ones subtracted, have no meaningful result and give an invalid time. Indefinite also
// absorbs finite times, but its seconds are NaN rather than infinite.
TEST(SVTimeTest, timesThatAreNoNumberFollowTheirOwnSums)
{
    const SVTime invalid{platform::MediaTime::invalidTime()};
    const SVTime plus{platform::MediaTime::positiveInfinityTime()};
    const SVTime minus{platform::MediaTime::negativeInfinityTime()};
    const SVTime indefinite{platform::MediaTime::indefiniteTime()};
    EXPECT_FALSE((invalid + SVTime(1)).isValid());
    EXPECT_FALSE((plus + minus).isValid());
    EXPECT_FALSE((plus - plus).isValid());
    EXPECT_EQ(plus + SVTime(1), plus);
    EXPECT_EQ(plus - minus, plus);
    EXPECT_EQ(SVTime(1) - plus, minus);
    EXPECT_EQ(plus + 0.5, plus);
    EXPECT_EQ(indefinite + SVTime(3), indefinite);
    EXPECT_EQ(plus.seconds(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(indefinite.seconds()));
}

// The fraction is (time - start) / (end - start): 120 between 60 and 180 gives 60/120 = 0.5.
// Without limits it may leave 0 to 1, as 300 gives 2.0 and 0 gives -0.5. If the limits contradict
// each other the maximum wins: 0.5 is raised to 0.8 and then cut to 0.6.
TEST(SVTimeTest, fractionOfASpan)
{
    const SVTime start(60), end(180);
    struct Case {
        SVTime time;
        std::optional<double> min, max;
        double expected;
    };
    const Case cases[] = {
        {SVTime(60), std::nullopt, std::nullopt, 0.0},  {SVTime(180), std::nullopt, std::nullopt, 1.0},
        {SVTime(120), std::nullopt, std::nullopt, 0.5}, {SVTime(300), std::nullopt, std::nullopt, 2.0},
        {SVTime(300), std::nullopt, 1.0, 1.0},          {SVTime(0), 0.0, std::nullopt, 0.0},
        {SVTime(0), std::nullopt, std::nullopt, -0.5},  {SVTime(120), 0.8, 0.6, 0.6},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(c.time.fraction(start, end, c.min, c.max), c.expected) << c.time.description().toStdString();
        EXPECT_DOUBLE_EQ(c.time.fractionOfDuration(start, end - start, c.min, c.max), c.expected);
    }
    // An empty span divides by zero. A later time gives infinity, which a maximum still caps, but
    // at the start itself 0/0 is NaN and passes through both limits, so callers must handle it.
    EXPECT_EQ(SVTime(70).fraction(start, start, std::nullopt, std::nullopt), std::numeric_limits<double>::infinity());
    EXPECT_EQ(SVTime(70).fraction(start, start, std::nullopt, 3.0), 3.0);
    EXPECT_TRUE(std::isnan(start.fraction(start, start, 0.0, 1.0)));
    EXPECT_TRUE(std::isnan(start.fractionOfDuration(start, SVTime(0), 0.0, 1.0)));
}

// The digits after the point are leftover units, not decimals: 125 at 60 is 2 seconds and 5 units,
// written "02.05". For negative times each nonzero field carries its own sign, as in "-1:-1:-1.00"
// for -3661 seconds.
TEST(SVTimeTest, clockText)
{
    struct Case {
        int64_t value;
        int32_t timescale;
        const char *text;
    };
    const Case cases[] = {
        {125, 60, "0:00:02.05"},     {216000 + 61, 60, "1:00:01.01"},       {-1, 60, "0:00:00.-1"},
        {216000, 60, "1:00:00.00"},  {60 * 60 * 25 + 59, 60, "0:25:00.59"}, {-3661 * 60, 60, "-1:-1:-1.00"},
        {1234, 1000, "0:00:01.234"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SVTime(c.value, c.timescale).description().toStdString(), c.text);
        EXPECT_EQ(SVTime(c.value, c.timescale).debugDescription().toStdString(), c.text);
    }
    EXPECT_EQ(SVTime(platform::MediaTime::invalidTime()).description().toStdString(), "invalid");
    // A default-constructed time is zero and not invalid.
    EXPECT_EQ(SVTime().description().toStdString(), "0:00:00.00");
}

} // namespace
