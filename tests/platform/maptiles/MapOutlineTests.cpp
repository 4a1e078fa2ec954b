/*
 * Checks the geometry helpers behind the map's outlines: simplifying, clipping rings and lines,
 * and placing a label. Results are mostly judged by measurements made here on their own, such as
 * distance, area or Qt's fill test, so the helpers may choose other points as long as the property
 * holds. Where the outcome is fully determined, as for a clipped line, the exact points are
 * compared. Rings are written closed, with the first point repeated at the end.
 */
#include "platform/maptiles/MapOutline.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace platform;

namespace {

// Projects p onto the segment and clamps the foot to its ends. For p (3, 4) and the segment (0, 0)
// to (10, 0), t is 30 / 100 = 0.3, the foot is (3, 0) and the distance 4.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    // This is the squared length, which is what the projection divides by. A segment whose ends
    // coincide gives 0, and t then stays 0 so that the distance to a is measured.
    const double length = QPointF::dotProduct(d, d);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
    const QPointF e = a + t * d - p;
    return std::hypot(e.x(), e.y());
}

// A line of fewer than two points has no segment and gives infinity, which fails any comparison
// with a tolerance.
double distanceToLine(QPointF p, const MapOutlinePoints &line)
{
    double best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i], line[i + 1]));
    return best;
}

// The shoelace formula: half the absolute sum of the cross products of neighbouring points. The
// absolute value makes the ring's direction irrelevant, and the repeated closing point adds
// nothing.
double area(const MapOutlinePoints &ring)
{
    double sum = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += ring[j].x() * ring[i].y() - ring[i].x() * ring[j].y();
    return std::abs(sum) / 2;
}

MapOutlinePoints closedBox(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
}

// A wobbly closed coast: a circle of radius 100 with noise.
MapOutlinePoints coast(int points, double noise)
{
    // The fixed seed gives the same coast for each tolerance, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    MapOutlinePoints ring;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        const double radius = 100 + jitter(random);
        ring.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    // Copies the first point instead of computing it again, since another jitter would leave the
    // ring open. The ring so has one point more than asked for.
    ring.push_back(ring.front());
    return ring;
}

} // namespace

TEST(MapOutlineTests, SimplifyingKeepsEveryDroppedPointWithinTheTolerance)
{
    for (const double tolerance : {0.1, 0.5, 2.0, 10.0}) {
        SCOPED_TRACE(tolerance);
        const MapOutlinePoints ring = coast(2000, 3.0);
        const MapOutlinePoints simple = simplifiedOutline(ring, tolerance);
        EXPECT_LT(simple.size(), ring.size());
        EXPECT_EQ(simple.front(), ring.front());
        EXPECT_EQ(simple.back(), simple.front()) << "a ring stays closed";
        for (const QPointF &p : ring)
            EXPECT_LE(distanceToLine(p, simple), tolerance + 1e-9);
        // Every point kept is one of the ring's, in order.
        size_t at = 0;
        // The index never moves back, so points kept out of order would run it past the end. The
        // closing point equals the first but is still found, at the ring's last position.
        for (const QPointF &p : simple) {
            while (at < ring.size() && ring[at] != p)
                ++at;
            ASSERT_LT(at, ring.size());
        }
    }
    // Wiggles smaller than the tolerance go; a corner beyond it stays.
    const MapOutlinePoints wiggle = {{0, 0}, {1, 0.2}, {2, -0.2}, {3, 0.1}, {4, 0}, {5, 5}, {6, 0}};
    // The first wiggles lie at most 0.2 from the line (0, 0) to (4, 0) and go. The point (4, 0)
    // must stay: it is about 2.8 away from a straight line between (0, 0) and the spike at (5, 5).
    EXPECT_EQ(simplifiedOutline(wiggle, 0.5), (MapOutlinePoints{{0, 0}, {4, 0}, {5, 5}, {6, 0}}));
    EXPECT_EQ(simplifiedOutline(wiggle, 0.0), wiggle);
    // Two points are the least a line can have, so nothing is dropped however large the tolerance.
    const MapOutlinePoints two = {{0, 0}, {1, 1}};
    EXPECT_EQ(simplifiedOutline(two, 5.0), two);
}

TEST(MapOutlineTests, ClippingARingKeepsExactlyItsPartInside)
{
    struct Case {
        const char *name;
        MapOutlinePoints ring;
        // Worked out by hand from the overlap: the box from -5 to 5 across and 2 to 4 down keeps 5
        // * 2 = 10.
        double insideArea;
    };
    const QRectF clip(0, 0, 10, 10);
    const std::vector<Case> cases = {
        {"inside", closedBox(2, 2, 4, 4), 4},
        {"outside", closedBox(20, 20, 30, 30), 0},
        {"across one edge", closedBox(-5, 2, 5, 4), 10},
        {"over a corner", closedBox(-5, -5, 5, 5), 25},
        {"around the rectangle", closedBox(-5, -5, 15, 15), 100},
        // A U whose arms reach out of the top: the bar along the bottom and the arms' lower parts.
        {"a U reaching out",
         {{1, 12}, {1, 8}, {9, 8}, {9, 12}, {7, 12}, {7, 9}, {3, 9}, {3, 12}, {1, 12}},
         8 * 1 + 2 * 2 * 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MapOutlinePoints clipped = clippedRing(c.ring, clip);
        EXPECT_NEAR(clipped.empty() ? 0.0 : area(clipped), c.insideArea, 1e-9);
        for (const QPointF &p : clipped) {
            // The margin of 1e-9 allows for rounding where an edge is cut at the border.
            EXPECT_TRUE(clip.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p)) << p.x() << "," << p.y();
        }
    }
}

TEST(MapOutlineTests, ClippingALineGivesThePiecesInside)
{
    const QRectF clip(0, 0, 10, 10);
    // In, out over the right edge, back in, then out of the top.
    const MapOutlinePoints line = {{-5, 5}, {5, 5}, {15, 5}, {15, 7}, {5, 7}, {5, -5}};
    const std::vector<MapOutlinePoints> pieces = clippedLine(line, clip);
    // Cut ends get new points on the border: the line enters at (0, 5), leaves at (10, 5), returns
    // at (10, 7) and ends at (5, 0). The stretch outside must not join the two pieces.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (MapOutlinePoints{{0, 5}, {5, 5}, {10, 5}}));
    EXPECT_EQ(pieces[1], (MapOutlinePoints{{10, 7}, {5, 7}, {5, 0}}));
    EXPECT_TRUE(clippedLine({{20, 20}, {30, 30}}, clip).empty());
}

TEST(MapOutlineTests, ALabelPointLiesInsideThePolygonAndOutsideItsHoles)
{
    struct Case {
        const char *name;
        // The outer ring comes first, any holes after it.
        std::vector<MapOutlinePoints> polygon;
    };
    const std::vector<Case> cases = {
        {"a box", {closedBox(0, 0, 10, 4)}},
        // A C: its middle row's widest stretch is in the back of the C, not across the opening.
        {"a C", {{{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 8}, {10, 8}, {10, 10}, {0, 10}, {0, 0}}}},
        {"a box with a hole in the middle", {closedBox(0, 0, 10, 10), closedBox(3, 3, 7, 7)}},
        {"a thin diagonal", {{{0, 0}, {1, 0}, {11, 10}, {10, 10}, {0, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointF point;
        double width = 0;
        ASSERT_TRUE(labelPoint(c.polygon, point, width));
        EXPECT_GT(width, 0.0);
        QPainterPath path;
        // With the odd-even rule a hole is outside whichever way its ring runs: from the middle of
        // the holed box a ray crosses two edges, an even number.
        path.setFillRule(Qt::OddEvenFill);
        for (const MapOutlinePoints &ring : c.polygon)
            path.addPolygon(QPolygonF(QList<QPointF>(ring.begin(), ring.end())));
        EXPECT_TRUE(path.contains(point)) << point.x() << "," << point.y();
    }
    QPointF point;
    double width = 0;
    // Without a ring, or with one of two points that encloses nothing, there is no place for a
    // label and the answer is false.
    EXPECT_FALSE(labelPoint({}, point, width));
    EXPECT_FALSE(labelPoint({{{0, 0}, {1, 1}}}, point, width));
}
