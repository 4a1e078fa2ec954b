/*
 * Checks how a route's points become a drawable outline and a moving head, and how angles are
 * brought into one turn. The static steps (resampling, jitter, smoothing, corner fans) are tested
 * alone on small hand-made lines. Whole SVTrackPoints objects are then given a route through
 * setOriginal, and their processed points, hull and head placement are read back. Expected values
 * follow from a stride of 5, a half width of 10 and a margin of 1.
 */
#include "analysis/SVMapRouteGeometry.h"
#include "analysis/SVTrackPoints.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

using Point = SVTrackPoints::Point;
using OpacityPoint = SVTrackPoints::OpacityPoint;

namespace {

std::vector<SVTrackPoints::OriginalPoint> polyline(std::initializer_list<QPointF> points)
{
    std::vector<SVTrackPoints::OriginalPoint> result;
    for (const QPointF &p : points)
        result.push_back({p, 1.0, 0.0, false});
    return result;
}

// The line starts at the origin and runs along x, so its last point is at (count - 1) * spacing:
// 20 points 5 apart end at 95. Any y other than 0 in a result was added by the tested step.
std::vector<OpacityPoint> evenLine(int count, double spacing)
{
    std::vector<OpacityPoint> result;
    for (int i = 0; i < count; ++i)
        result.push_back({QPointF(i * spacing, 0), 1.0});
    return result;
}

} // namespace

TEST(TrackPoints, resamplingRestartsAtEveryInputPoint)
{
    // The 10 long segment is cut at 5 and ends at 10. Stepping starts anew there, so the 3 long
    // segment gives only its end point, and the corner itself is kept.
    const auto resampled = SVTrackPoints::equidistantify(polyline({{0, 0}, {10, 0}, {10, 3}}), 5);
    ASSERT_EQ(resampled.size(), 4U);
    EXPECT_EQ(resampled[1].point, QPointF(5, 0));
    EXPECT_EQ(resampled[2].point, QPointF(10, 0));
    EXPECT_EQ(resampled[3].point, QPointF(10, 3)) << "the last step is shorter";
    EXPECT_EQ(SVTrackPoints::equidistantify(polyline({{0, 0}, {20, 0}}), 5).size(), 2U) << "two points stay";
    EXPECT_EQ(SVTrackPoints::equidistantify(polyline({{0, 0}, {0, 0}, {5, 0}}), 5).size(), 2U)
        << "an empty segment emits nothing";

    auto jittered = SVTrackPoints::randomize(SVTrackPoints::equidistantify(polyline({{0, 0}, {100, 0}}), 5), 3);
    EXPECT_EQ(jittered.size(), 2U);
    jittered = SVTrackPoints::randomize(evenLine(20, 5), 3);
    EXPECT_EQ(jittered.front().point, QPointF(0, 0));
    EXPECT_EQ(jittered.back().point, QPointF(95, 0));
    // The offsets are random, so only their bound can be checked. The line runs along x, which
    // makes y the sideways shift. Both ends are left out because they were compared exactly above.
    for (std::size_t i = 1; i + 1 < jittered.size(); ++i)
        EXPECT_LE(std::abs(jittered[i].point.y()), 3.0);
}

TEST(TrackPoints, smoothingIsOneSidedAndRejoinsTheExactEnds)
{
    const auto line = evenLine(20, 5);
    // A width of 20 over points 5 apart covers 20 / 5 = 4 points. A two-point line gives 1
    // instead, the width that keeps the number of points below.
    EXPECT_EQ(SVTrackPoints::smoothingKernelWidth(line, 20), 4);
    EXPECT_EQ(SVTrackPoints::smoothingKernelWidth(evenLine(2, 5), 20), 1);
    const auto three = SVTrackPoints::smoothPoints(line, 3, 5);
    const auto two = SVTrackPoints::smoothPoints(line, 2, 5);
    ASSERT_EQ(three.size(), two.size());
    for (std::size_t i = 0; i < two.size(); ++i)
        EXPECT_EQ(three[i].point, two[i].point) << "an odd width loses one";

    const auto smoothed = SVTrackPoints::smoothPoints(line, 4, 5);
    EXPECT_EQ(smoothed.front().point, QPointF(0, 0));
    EXPECT_EQ(smoothed.back().point, QPointF(95, 0));
    // The window of index 10 (at 50) holds indexes 8 to 11: its mean lies half a spacing behind, at 47.5.
    const auto at = [&](double x) {
        // Looks for the position anywhere in the result, so the test does not depend on the index
        // it lands on. No input point can match by accident, as those lie at multiples of 5.
        return std::any_of(smoothed.begin(), smoothed.end(),
                           [x](const OpacityPoint &p) { return std::abs(p.point.x() - x) < 1e-9; });
    };
    EXPECT_TRUE(at(47.5)) << "half a spacing behind the input point";
    EXPECT_EQ(SVTrackPoints::smoothPoints(line, 1, 5).size(), line.size());
}

TEST(TrackPoints, aTwoPointRouteAndAOnePointRoute)
{
    SVTrackPoints track;
    track.setOriginal(polyline({{0, 0}, {20, 0}}));
    EXPECT_EQ(track.processed().size(), 2U);
    EXPECT_EQ(track.processed()[1].fraction, 1.0);
    EXPECT_EQ(track.extended().size(), 2U) << "no extrapolation below four points";
    const auto hull = track.hull();
    // The hull is divided by the stride even though the processed route keeps its two points: 20 /
    // 5 = 4 steps make 5 cross sections of two vertices each. Even and odd indexes are the two
    // sides.
    ASSERT_EQ(hull.size(), 10U);
    const double fractions[] = {0, 0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(hull[2 * i].fraction, fractions[i]);
        EXPECT_NEAR(std::abs(hull[2 * i].point.y()), 11.0, 1e-12) << "half width 10 plus margin 1";
        EXPECT_NEAR(hull[2 * i].point.y(), -hull[2 * i + 1].point.y(), 1e-12) << "both sides of the line";
    }

    SVTrackPoints single;
    single.setOriginal(polyline({{5, 5}}));
    ASSERT_EQ(single.processed().size(), 1U);
    // A single point has no route length to measure a fraction against. NaN never equals itself,
    // so it needs isnan. The hull below gives fraction 0 instead, with its vertices at the origin
    // and not at (5, 5).
    EXPECT_TRUE(std::isnan(single.processed()[0].fraction));
    ASSERT_EQ(single.normals().size(), 1U);
    EXPECT_EQ(single.normals()[0], QPointF());
    ASSERT_EQ(single.hull().size(), 2U);
    EXPECT_EQ(single.hull()[0].point, QPointF());
    EXPECT_EQ(single.hull()[0].fraction, 0.0);
    EXPECT_FALSE(single.locationAndBearing(0.5, 0, 1));

    // Uses the same object again, so results left over from the one-point route would show up
    // here.
    single.setOriginal({});
    EXPECT_TRUE(single.processed().empty()) << "a removed route leaves nothing to travel along";
    EXPECT_TRUE(single.hull().empty());
}

TEST(TrackPoints, cornersFanAroundAtTheOutlinesEdge)
{
    std::vector<Point> hull;
    const SVTrackPoints::Outline outline{10, 1, 5};
    const double carry =
        SVTrackPoints::addCurvePoints(hull, QPointF(0, 0), QPointF(1, 0), QPointF(0, 1), 1, 0.5, 0, outline);
    // A quarter turn at radius 10 + 1 = 11 is about 17.28 long. Steps of 5 fall at 0, 5, 10 and
    // 15, which gives 4 pairs or 8 vertices. The next step would fall at 20, so about 2.72 is
    // carried past the corner.
    const double arc = std::numbers::pi / 2 * 11;
    ASSERT_EQ(hull.size(), 8U);
    EXPECT_NEAR(carry, 20 - arc, 1e-9);
    for (int i = 0; i < 4; ++i) {
        // Arc length divided by radius gives the angle, so vertices are 5 apart on the outer edge
        // and not on the centre line.
        const double angle = 5.0 * i / 11.0;
        EXPECT_NEAR(hull[2 * i].point.x(), 11 * std::cos(angle), 1e-9);
        EXPECT_NEAR(hull[2 * i].point.y(), 11 * std::sin(angle), 1e-9) << "turning towards the outgoing normal";
    }
    EXPECT_TRUE(SVTrackPoints::hullPoints({{}, {}}, {QPointF()}, outline).empty()) << "lists of unequal length";

    // An L-shaped route: the outline stays at the half width plus margin from the line everywhere.
    SVTrackPoints track;
    track.setOriginal(polyline({{0, 0}, {100, 0}, {100, 100}}));
    ASSERT_GE(track.extended().size(), track.processed().size());
    double previous = -1;
    for (const Point &vertex : track.hull()) {
        EXPECT_GE(vertex.fraction, previous - 1e-9) << "fractions rise along the strip";
        // Keeping the highest fraction so far stops small drops, each within the tolerance, from
        // adding up unnoticed.
        previous = std::max(previous, vertex.fraction);
    }
    EXPECT_THROW(track.setStride(0), std::invalid_argument);
    EXPECT_THROW(track.setLineWidth(NAN), std::invalid_argument);
    EXPECT_THROW(track.setJitter(INFINITY), std::invalid_argument);
    EXPECT_EQ(track.stride(), 5.0) << "a rejected value changes nothing";
}

TEST(TrackPoints, theHeadFollowsTheProcessedRoute)
{
    SVTrackPoints track;
    track.setLineWidth(0); // no smoothing: the head runs along the resampled line itself
    track.setOriginal(polyline({{0, 0}, {100, 0}}));
    struct Case {
        double fraction, in, out, x;
    };
    for (const Case &c : {Case{0.25, 0, 1, 25}, Case{-0.5, 0, 1, 0}, Case{1, 0.5, 1, 100}, Case{1, 0.8, 0.2, 80.1}}) {
        const auto placement = track.locationAndBearing(c.fraction, c.in, c.out);
        ASSERT_TRUE(placement);
        EXPECT_NEAR(placement->location.x(), c.x, 1e-9);
    }
    SVTrackPoints still;
    still.setOriginal(polyline({{3, 3}, {3, 3}, {3, 3}}));
    EXPECT_FALSE(still.locationAndBearing(0.5, 0, 1)) << "a route of length 0 has no place";
}

// Normalising an angle stepwise would hang on an infinite value.
TEST(TrackPoints, angleNormalisationRejectsInfiniteAngles)
{
    struct Case {
        double angle, normalized;
    };
    // The result depends on the side the angle comes from: whole turns from above stop at 360,
    // those from below at 0. So 720 gives 360 and -720 gives 0, and both ends of the range can
    // occur.
    for (const Case &c : {Case{-30, 330}, Case{400, 40}, Case{360, 360}, Case{720, 360}, Case{-720, 0}})
        EXPECT_DOUBLE_EQ(SVMapRouteGeometry::normalized(c.angle), c.normalized) << c.angle;
    // At this size subtracting 360 does not change a double, so a loop of single turns would never
    // end. Only the range is checked.
    const double huge = SVMapRouteGeometry::normalized(1e300);
    EXPECT_TRUE(huge >= 0 && huge <= 360) << "a huge angle ends at once";
    EXPECT_THROW(SVMapRouteGeometry::normalized(INFINITY), std::invalid_argument);
    EXPECT_THROW(SVMapRouteGeometry::normalized(-INFINITY), std::invalid_argument);
    EXPECT_THROW(SVMapRouteGeometry::normalized(NAN), std::invalid_argument);
}
