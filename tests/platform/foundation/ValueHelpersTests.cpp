/*
 * Checks the small value helpers: doubles turned into integers, points written as text and read
 * back, ranges that clip, and insertions into lists and maps. Most tests walk a table of inputs
 * with results worked out by hand and print the input when a case fails. The point tests work as a
 * pair: one proves that writing and reading are inverse, the others pin down the exact text
 * written and which texts are accepted or refused.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ValueHelpers.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace platform;

namespace {

// No case below expects -42 from truncation, so this result can only come from the fallback path.
constexpr std::int64_t fallback = -42;

TEST(IntValidating, TruncatesFiniteValuesAndFallsBackOutsideRange)
{
    // 2^63 is exact as a double, but the largest int64 is 2^63 - 1, which is not. The upper bound
    // is therefore exclusive and the lower one, -2^63, inclusive. The largest double that still
    // fits is 2^63 - 1024, the nextafter case below.
    constexpr double two63 = 9223372036854775808.0;
    struct Case {
        double value;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {0.0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {1e15, 1'000'000'000'000'000},
        {std::nextafter(two63, 0.0), 9223372036854774784},
        {-two63, std::numeric_limits<std::int64_t>::min()},
        {two63, fallback},
        {1e19, fallback},
        {-1e19, fallback},
        {std::numeric_limits<double>::infinity(), fallback},
        {-std::numeric_limits<double>::infinity(), fallback},
        {std::numeric_limits<double>::quiet_NaN(), fallback},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intValidating(c.value, fallback), c.expected) << c.value;
}

TEST(IntValidating, EqualDoublesGiveEqualIntegers)
{
    // The sum 0.1 + 0.2 rounds to the very double that the long literal names.
    EXPECT_EQ(intValidating(0.1 + 0.2, 0), intValidating(0.30000000000000004, 0));
    EXPECT_EQ(intValidating(-0.0, 7), intValidating(0.0, 7));
}

// Plain == is too loose for zeros, as 0.0 == -0.0, and too strict for NaN, which never equals
// itself. So NaN is settled first, without regard to its sign or payload, and the sign bit is
// compared besides the value.
bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

TEST(PointString, GivesBackExactlyThePointWritten)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Signed zeros, denormals, the largest finite values, infinity and NaN all have to survive the
    // trip through text, not just everyday coordinates.
    const std::vector<QPointF> points = {
        {0, 0},
        {-0.0, 0},
        {0, -0.0},
        {0.1, 0.2},
        {1.0 / 3.0, -2.0 / 3.0},
        {std::numbers::pi, -std::numbers::e},
        {1e-300, -1e300},
        {std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()},
        {std::numeric_limits<double>::min(), std::numeric_limits<double>::max()},
        {std::numeric_limits<double>::lowest(), 123456789012345678.0},
        {12.5, -3},
        {inf, -inf},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const QPointF &point : points) {
        const QString text = pointString(point);
        const auto back = pointFromString(text);
        // ASSERT rather than EXPECT: the next lines dereference the optional, which must not be
        // empty then.
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_TRUE(sameDouble(back->x(), point.x())) << text.toStdString();
        EXPECT_TRUE(sameDouble(back->y(), point.y())) << text.toStdString();
    }
}

TEST(PointString, WritesTheBraceFormWithShortestNumbers)
{
    EXPECT_EQ(pointString({12.5, -3}), u"{12.5, -3}");
    // The sign of a negative zero is kept in the text; without it the round trip would lose it.
    EXPECT_EQ(pointString({0.1, -0.0}), u"{0.1, -0}");
    EXPECT_EQ(pointString({1e300, 5e-324}), u"{1e+300, 5e-324}");
}

TEST(PointFromString, ReadsBraceForms)
{
    struct Case {
        QString text;
        QPointF expected;
    };
    // Spaces around the braces and numbers, a leading plus, a missing digit on one side of the
    // point and either case of the exponent letter are all accepted.
    const std::vector<Case> cases = {
        {"{12.5, -3}", {12.5, -3}},         {"{1,2}", {1, 2}},    {"{ 1 , 2 }", {1, 2}},
        {"  {1e2, -0.5}\n", {100, -0.5}},   {"{+1, 2.}", {1, 2}}, {"{.5, -.25}", {0.5, -0.25}},
        {"{-1.5E-3, 4e+1}", {-0.0015, 40}},
    };
    for (const Case &c : cases) {
        const auto point = pointFromString(c.text);
        ASSERT_TRUE(point.has_value()) << c.text.toStdString();
        EXPECT_EQ(*point, c.expected) << c.text.toStdString();
    }
}

TEST(PointFromString, GarbageGivesNothing)
{
    // Each entry breaks one thing: braces, count of numbers, separators, signs or digits.
    // Hexadecimal and non-Latin digits are refused, and so is 1e999, which overflows a double,
    // although a written infinity reads back in the round-trip test.
    const QStringList garbage = {"",         "{}",      "{1}",     "{1,2,3}",  "{a, b}",    "1, 2",       "{1, 2",
                                 "1, 2}",    "{1, 2}x", "{1,,2}",  "{1 2}",    "{0x10, 2}", "{1e999, 0}", "{--1, 2}",
                                 "{+-1, 2}", "{1, 2}}", "{{1, 2}", "{1, 2 3}", "{١, 2}",    "{1,\u00a0}"};
    for (const QString &text : garbage)
        EXPECT_FALSE(pointFromString(text).has_value()) << text.toStdString();
}

TEST(ClosedRange, SafeOrdersTheBounds)
{
    EXPECT_EQ(ClosedRange<int>::safe(3, 7), (ClosedRange<int>{3, 7}));
    EXPECT_EQ(ClosedRange<int>::safe(7, 3), (ClosedRange<int>{3, 7}));
    EXPECT_EQ(ClosedRange<double>::safe(-1.5, -1.5), (ClosedRange<double>{-1.5, -1.5}));
    // Both bounds belong to the range.
    EXPECT_TRUE(ClosedRange<int>::safe(7, 3).contains(3));
    EXPECT_TRUE(ClosedRange<int>::safe(7, 3).contains(7));
    EXPECT_FALSE(ClosedRange<int>::safe(7, 3).contains(8));
}

TEST(Clipped, MovesValuesIntoTheRange)
{
    const auto range = ClosedRange<double>::safe(60, 0.5);
    struct Case {
        double value;
        double expected;
    };
    for (const Case &c : std::vector<Case>{{0.1, 0.5}, {0.5, 0.5}, {8, 8}, {60, 60}, {61, 60}, {-1e300, 0.5}})
        EXPECT_EQ(clipped(c.value, range), c.expected) << c.value;
}

TEST(ClippedValue, ClipsOnConstructionAndOnEveryWrite)
{
    // The reversed bounds 10, 0 become 0 to 10, so 100 starts as 10; the later write of -5 ends at
    // 0, and 4 stays as it is.
    ClippedValue<int> value(100, ClosedRange<int>::safe(10, 0));
    EXPECT_EQ(value.value(), 10);
    value = -5;
    EXPECT_EQ(value.value(), 0);
    value.setValue(4);
    EXPECT_EQ(static_cast<int>(value), 4);
    EXPECT_EQ(value.range(), (ClosedRange<int>{0, 10}));
}

TEST(AppendIfPresent, AppendsOnlyAPresentElement)
{
    QStringList list = {"a"};
    appendIfPresent(list, std::optional<QString>());
    EXPECT_EQ(list, QStringList({"a"}));
    appendIfPresent(list, std::optional<QString>("b"));
    EXPECT_EQ(list, QStringList({"a", "b"}));
}

TEST(SafeInsert, ClipsTheIndexIntoTheListAndAnswersIt)
{
    struct Case {
        qsizetype index;
        qsizetype used;
        QStringList result;
    };
    // Index 3 equals the list's size and appends; anything larger is pulled back to it, anything
    // negative to 0.
    const std::vector<Case> cases = {
        {-5, 0, {"x", "a", "b", "c"}}, {0, 0, {"x", "a", "b", "c"}},  {2, 2, {"a", "b", "x", "c"}},
        {3, 3, {"a", "b", "c", "x"}},  {99, 3, {"a", "b", "c", "x"}},
    };
    for (const Case &c : cases) {
        QStringList list = {"a", "b", "c"};
        EXPECT_EQ(safeInsert(list, QStringLiteral("x"), c.index), c.used) << c.index;
        EXPECT_EQ(list, c.result) << c.index;
    }
    std::vector<int> empty;
    EXPECT_EQ(safeInsert(empty, 1, 5), 0);
    EXPECT_EQ(empty, std::vector<int>{1});
}

enum class TestKey { alpha, beta };
// The text differs from the enumerator's name for beta, so the lookup of "beta-key" below shows
// that this function decides the map's key.
QString toString(TestKey key)
{
    return key == TestKey::alpha ? QStringLiteral("alpha") : QStringLiteral("beta-key");
}

TEST(RawKeyEntry, ReadsAndWritesUnderTheKeysText)
{
    QVariantMap map;
    entry(map, TestKey::beta) = 5;
    EXPECT_EQ(map.value("beta-key"), QVariant(5));
    // A const view of the same map: had reading the absent alpha inserted an entry, the last check
    // would find it.
    const QVariantMap &constMap = map;
    EXPECT_EQ(entry(constMap, TestKey::beta), QVariant(5));
    EXPECT_FALSE(entry(constMap, TestKey::alpha).isValid());
    EXPECT_FALSE(map.contains("alpha"));
}

} // namespace
