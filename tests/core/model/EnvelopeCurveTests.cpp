#include "CurveTestFixture.h"

#include <cmath>
#include <limits>

namespace {

using EnvelopeCurveTest = CurveTest;
using Range = SVEnvelope::Range;

constexpr double infinity = std::numeric_limits<double>::infinity();

SVEnvelope::Values curve(std::initializer_list<SVPoint::Values> values)
{
    SVEnvelope::Values record;
    for (const SVPoint::Values &xy : values)
        record.points.push_back(std::make_shared<SVPoint>(xy));
    return record;
}

std::vector<SVPoint::Values> shape(const SVEnvelope::Values &record)
{
    std::vector<SVPoint::Values> result;
    for (const auto &point : record.points)
        result.push_back(point->values());
    return result;
}

using Shape = std::vector<SVPoint::Values>;

struct ValueCase {
    double x;
    double y;
};

} // namespace

TEST_F(EnvelopeCurveTest, EmptyAndSinglePointCurves)
{
    const SVEnvelope::Values empty;
    EXPECT_EQ(empty.y(0.5), 0);
    EXPECT_EQ(empty.maxY(), -1000000.0);
    EXPECT_EQ(empty.integralUpTo(1), 0);
    EXPECT_EQ(empty.safeRange(0.5), (Range{0, 0}));
    EXPECT_EQ(empty.safeRangeX(0), (Range{0, 0}));

    const SVEnvelope::Values single = curve({{0.4, 0.7}});
    for (const double x : {-1.0, 0.0, 0.4, 2.0})
        EXPECT_EQ(single.y(x), 0.7);
}

TEST_F(EnvelopeCurveTest, ValueAtPosition)
{
    struct Case {
        std::initializer_list<SVPoint::Values> points;
        std::vector<ValueCase> values;
    };
    const Case cases[] = {
        // The box reads 1 everywhere: both edges lie on the range's edges.
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{-1, 1}, {0, 1}, {0.5, 1}, {1, 1}, {2, 1}}},
        // Only the fall lies on the edge.
        {{{0, 0}, {0.3, 1}, {1, 1}, {1, 0}}, {{0.15, 0.5}, {1, 1}, {0, 0}, {-1, 0}}},
        {{{0, 0}, {0.3, 1}, {0.7, 1}, {1, 0}}, {{1, 0}, {0.85, 0.5}, {0.5, 1}, {2, 0}}},
        // Three or five points never use the edge rule.
        {{{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {0.5, 0.5}, {1, 0}}},
        {{{0, 0}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0}}, {{0, 0}, {0.25, 1}, {1, 0}, {3, 0}}},
        {{{0, 1}, {1, 1}}, {{-5, 1}, {0.5, 1}, {5, 1}}},
    };
    for (const Case &c : cases) {
        const SVEnvelope::Values record = curve(c.points);
        for (const ValueCase &v : c.values)
            EXPECT_DOUBLE_EQ(record.y(v.x), v.y) << "at " << v.x;
    }
    // Not a number lies in no segment: the last used point's value.
    EXPECT_EQ(curve({{0, 0}, {0.5, 1}, {1, 0.25}}).y(std::numeric_limits<double>::quiet_NaN()), 0.25);
}

TEST_F(EnvelopeCurveTest, AreaUpToPosition)
{
    struct Case {
        std::initializer_list<SVPoint::Values> points;
        double x;
        double area;
    };
    const Case cases[] = {
        {{{0, 0}, {0.5, 1}, {1, 0}}, 1, 0.5},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.25, 0.0625},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.5, 0.25},
        // The implicit rise from (0, 0) to the first point counts.
        {{{0.2, 1}, {1, 1}}, 1, 0.9},
        {{{0, 1}, {1, 1}}, 0.3, 0.3},
        // Nothing is added past the last point, nor for a position before every point.
        {{{0, 1}, {0.5, 1}}, 1, 0.5},
        {{{0, 1}, {0.5, 1}}, -1, 0.5},
        // Vertical edges add nothing.
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(curve(c.points).integralUpTo(c.x), c.area) << "at " << c.x;
}

TEST_F(EnvelopeCurveTest, TimeWarp)
{
    const SVEnvelope::Values triangle = curve({{0, 0}, {0.5, 1}, {1, 0}});
    const std::pair<double, double> triangleCases[] = {{0.25, 0.125}, {0.5, 0.5}, {2, 1}, {-1, 0}, {1, 1}};
    for (const auto &[f, warped] : triangleCases)
        EXPECT_DOUBLE_EQ(triangle.warpFraction(f), warped) << "for " << f;

    // A constant speed of any height, and a curve whose area reaches 1, leave the fraction alone.
    for (const auto &record : {curve({{0, 1}, {1, 1}}), curve({{0, 0.4}, {1, 0.4}}), curve({{0, 2}, {1, 2}})}) {
        for (const double f : {0.0, 0.3, 0.75, 1.0})
            EXPECT_DOUBLE_EQ(record.warpFraction(f), f);
    }
}

TEST_F(EnvelopeCurveTest, TimeWarpWithoutAreaKeepsTheFraction)
{
    for (const auto &record : {SVEnvelope::Values(), curve({{0, 0}, {1, 0}}), curve({{0.5, 0}})}) {
        for (const double f : {0.0, 0.3, 1.0}) {
            const double warped = record.warpFraction(f);
            EXPECT_EQ(warped, f);
        }
    }
}

TEST_F(EnvelopeCurveTest, HighestValue)
{
    EXPECT_EQ(curve({{0, 0.2}, {0.5, 0.9}, {1, -3}}).maxY(), 0.9);
    EXPECT_EQ(curve({{0, -2000000}}).maxY(), -1000000.0);
}

TEST_F(EnvelopeCurveTest, FreeRangeOfAPosition)
{
    struct Case {
        std::initializer_list<SVPoint::Values> points;
        double x;
        double minX;
        double maxX;
        Range range;
    };
    const Case cases[] = {
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.25, 0, infinity, {0, 0.5}},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.5, 0, infinity, {0, 1}},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 1, 0, infinity, {0.5, infinity}},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0, 0, infinity, {0, 0.5}},
        // Unsorted points are sorted first.
        {{{1, 0}, {0, 0}, {0.5, 1}}, 0.75, 0, infinity, {0.5, 1}},
        // Below the first point, and minX below it.
        {{{0.2, 0}, {0.6, 1}}, 0.1, -1, infinity, {-1, 0.2}},
        {{{0.2, 0}, {0.6, 1}}, 0.2, -1, infinity, {-1, 0.6}},
        // A volume line of a 10-second item: the last point sits at maxX and may still move back.
        {{{0, 1}, {4, 1}, {10, 1}}, 10, 0, 10, {4, 10}},
        {{{0, 1}, {4, 1}, {10, 1}}, 4, 0, 10, {0, 10}},
        {{{0, 1}, {4, 1}, {10, 1}}, 12, 0, 10, {0, 0}},
    };
    for (const Case &c : cases) {
        const Range range = curve(c.points).safeRange(c.x, c.minX, c.maxX);
        EXPECT_EQ(range, c.range) << "for " << c.x << ": " << range.lowerBound << "..." << range.upperBound;
    }
}

TEST_F(EnvelopeCurveTest, FreeRangeOfAPoint)
{
    const SVEnvelope::Values record = curve({{0, 0}, {0.5, 1}, {1, 0}});
    const std::pair<qsizetype, Range> cases[] = {
        {0, {0, 0.5}}, {1, {0, 1}}, {2, {0.5, infinity}}, {3, {0, 0}}, {-1, {0, 0}},
    };
    for (const auto &[index, range] : cases)
        EXPECT_EQ(record.safeRangeX(index), range) << "index " << index;
    EXPECT_EQ(record.safeRangeX(2, 0, 0.75), (Range{0.5, 0.75}));
    // Bounds in the wrong order are put right.
    EXPECT_EQ(curve({{0.8, 0}, {0.2, 0}, {0.5, 0}}).safeRangeX(1), (Range{0.5, 0.8}));
}

TEST_F(EnvelopeCurveTest, SplitGivesTwoRescaledHalves)
{
    const auto halves = curve({{0, 0}, {1, 1}}).split(0.5);
    ASSERT_TRUE(halves);
    EXPECT_EQ(shape(halves->first), (Shape{{0, 0}, {1, 0.5}, {1, 0}}));
    EXPECT_EQ(shape(halves->second), (Shape{{0, 0}, {0, 0.5}, {1, 1}}));

    // A box split anywhere inside gives two boxes.
    const auto boxes = curve({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).split(0.25);
    ASSERT_TRUE(boxes);
    const Shape box{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(shape(boxes->first), box);
    EXPECT_EQ(shape(boxes->second), box);

    // The halves are new points: the original keeps its own.
    const SVEnvelope::Values original = curve({{0, 0}, {0.5, 1}, {1, 0}});
    const auto parts = original.split(0.5);
    ASSERT_TRUE(parts);
    EXPECT_EQ(shape(parts->first), (Shape{{0, 0}, {1, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(shape(parts->second), (Shape{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(shape(original), (Shape{{0, 0}, {0.5, 1}, {1, 0}}));
}

TEST_F(EnvelopeCurveTest, SplitOutsideTheCurveOrTheLifetimeGivesNothing)
{
    const SVEnvelope::Values line = curve({{0, 0}, {1, 1}});
    for (const double at : {0.0, 1.0, -0.5, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(line.split(at)) << at;
    // Inside the points' range but outside 0…1.
    const SVEnvelope::Values wide = curve({{-1, 0}, {2, 1}});
    EXPECT_FALSE(wide.split(-0.5));
    EXPECT_FALSE(wide.split(1.5));
    EXPECT_FALSE(wide.split(0.0));
    EXPECT_TRUE(wide.split(0.5));
    // An empty curve spans 0…1 but has no point inside.
    EXPECT_TRUE(SVEnvelope::Values().split(0.5));
}

TEST_F(EnvelopeCurveTest, ScaleMapsTheRangeOntoZeroToOneWithUndo)
{
    const auto envelope = attachedEnvelope({{2, 0}, {3, 1}, {6, 0}});
    envelope->values().scale(Range{2, 6});
    EXPECT_EQ(coordinates(envelope->points()), (Shape{{0, 0}, {0.25, 1}, {1, 0}}));
    while (undoManager->canUndo())
        undoManager->undo();
    EXPECT_EQ(coordinates(envelope->points()), (Shape{{2, 0}, {3, 1}, {6, 0}}));
}

TEST_F(EnvelopeCurveTest, EvaluationReadsThroughTheSharedPoints)
{
    // A copy of the record shares the point objects, so moving a point moves both.
    const auto envelope = attachedEnvelope({{0, 0}, {1, 1}});
    const SVEnvelope::Values copy = envelope->values();
    envelope->points()[1]->setY(0.5);
    EXPECT_DOUBLE_EQ(copy.y(1), 0.5);
    EXPECT_DOUBLE_EQ(envelope->values().y(0.5), 0.25);
}
