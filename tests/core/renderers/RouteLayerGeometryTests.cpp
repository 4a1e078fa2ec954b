/*
 * Checks the calculations behind a map route's drawing, with no renderer or device involved: the
 * strip's vertices, the part of the strip shown at a fraction, the marker quads with their circle
 * records, the stroked line image and the paths along the route. The functions are static and take
 * their settings through a Style argument. twoPointHull() feeds the vertex and index tests with
 * paired outline points, while straightLine() feeds the image and path tests with plain route
 * points. Expected values are worked out by hand for one small layer size.
 */
#include "renderers/SVRouteLayerGeometry.h"

#include <gtest/gtest.h>
#include <numeric>

using Geometry = SVRouteLayerGeometry;
using Point = SVTrackPoints::Point;

namespace {

// The centre is (50, 30), so a layer point (x, y) has the mesh position (x - 50, 30 - y). The
// expected positions below follow from this and change with the size.
const QSizeF size(100, 60);

// Five points along y = 30 from x = 10 to 90, fractions 0, 0.25 … 1.
std::vector<Point> straightLine()
{
    std::vector<Point> points;
    for (int i = 0; i < 5; ++i)
        points.push_back({QPointF(10 + 20 * i, 30), 1.0 - 0.1 * i, 0.25 * i});
    return points;
}

// The outline of a route of two points, (10, 30) to (90, 30), as the route's geometry makes it: a line 10
// wide with a margin of 1 and stations every 20, so pairs at x = 10, 30, 50, 70 and 90, fractions 0, 0.25 … 1.
std::vector<Point> twoPointHull()
{
    SVTrackPoints track;
    track.setLineWidth(10);
    track.setMargin(1);
    track.setStride(20);
    track.setOriginal({{QPointF(10, 30), 0.9, 0.0, false}, {QPointF(90, 30), 0.5, 1.0, false}});
    return track.hull();
}

std::vector<QPointF> locationsAt(int count)
{
    // Ten locations to a row, 10 apart, so no two share a position and a circle's centre tells
    // which marker it belongs to.
    std::vector<QPointF> locations;
    for (int i = 0; i < count; ++i)
        locations.emplace_back(i % 10 * 10, i / 10 * 10);
    return locations;
}

} // namespace

TEST(RouteLayerGeometry, RouteVerticesAreTheOutlineInMeshSpaceCentredYUp)
{
    const std::vector<Point> hull = twoPointHull();
    ASSERT_EQ(hull.size(), 10u);
    const std::vector<SVVertex> vertices = Geometry::routeVertices(hull, size);
    ASSERT_EQ(vertices.size(), hull.size());
    // (10, 36) of the layer: half the width plus the margin below the line, 40 left of the centre.
    EXPECT_FLOAT_EQ(vertices[0].position.x, -40);
    // Mesh y is 30 - 36 = -6, while the texture coordinate below keeps the layer's downward y: 36
    // / 60 = 0.6.
    EXPECT_FLOAT_EQ(vertices[0].position.y, -6);
    EXPECT_FLOAT_EQ(vertices[1].position.y, 6);
    EXPECT_FLOAT_EQ(vertices[0].texCoords.x, 0.1f);
    EXPECT_FLOAT_EQ(vertices[0].texCoords.y, 0.6f);
    EXPECT_FLOAT_EQ(vertices[9].position.x, 40);
    // Vertex 2 belongs to the pair at x = 30, a quarter of the way along. It keeps the first route
    // point's 0.9; a blend towards the second point's 0.5 would give 0.8. The same value is in the
    // colour and in the alpha.
    EXPECT_FLOAT_EQ(vertices[2].color.x, 0.9f);
    EXPECT_FLOAT_EQ(vertices[2].color.w, 0.9f);
}

// The strip of a route of two points ends where the head is: its stations lie along the segment.
TEST(RouteLayerGeometry, ShownStripRunsFromTheStartOrInPointToTheAnimatedEnd)
{
    const std::vector<Point> hull = twoPointHull();
    struct Case {
        double inPoint, outPoint;
        bool before;
        double fraction;
        std::pair<int, int> indexes;
    };
    // The indexes are inclusive, and pair n has the vertices 2n and 2n + 1. The fraction runs
    // between the in and out points: from 0 to 0.5, a fraction of 0.5 ends at 0.25, which is pair
    // 1 and so index 3. An end between two pairs falls back to the earlier one: 0.6 gives the pair
    // at 0.5, index 5. Rendering before the in-point moves only the first index, to 0.
    for (const Case &c :
         {Case{0.25, 1, false, 0, {2, 3}}, Case{0.25, 1, true, 0, {0, 3}}, Case{0.25, 1, false, 1, {2, 9}},
          Case{0, 0.5, false, 0.5, {0, 3}}, Case{0, 1, false, 0.6, {0, 5}}, Case{1, 1, false, 0.5, {8, 9}}}) {
        Geometry::Style style;
        style.inPoint = c.inPoint;
        style.outPoint = c.outPoint;
        style.renderBeforeInPoint = c.before;
        EXPECT_EQ(Geometry::vertexBufferIndexes(hull, c.fraction, style), c.indexes)
            << c.inPoint << " " << c.outPoint << " " << c.before << " " << c.fraction;
    }
    // An empty outline must give a plain pair of zeros and not read a first or last point.
    EXPECT_EQ(Geometry::vertexBufferIndexes({}, 0.5, Geometry::Style{}), std::make_pair(0, 0));
}

TEST(RouteLayerGeometry, MarkerQuadsSurroundLocationsThenWaypoints)
{
    const std::vector<SVVertex> quads =
        Geometry::markerVertices({QPointF(50, 30)}, {{QPointF(60, 20), 0.5, 0.3}}, 11, size);
    // Six vertices for each marker, two triangles, so the waypoint's quad starts at index 6, after
    // the location's.
    ASSERT_EQ(quads.size(), 12u);
    // Half side 11 around the mesh-space centres (0, 0) and (10, 10).
    EXPECT_FLOAT_EQ(quads[0].position.x, -11);
    EXPECT_FLOAT_EQ(quads[0].position.y, -11);
    EXPECT_FLOAT_EQ(quads[3].position.x, 11);
    EXPECT_FLOAT_EQ(quads[3].position.y, 11);
    EXPECT_FLOAT_EQ(quads[0].color.w, 1);
    EXPECT_FLOAT_EQ(quads[6].position.x, -1);
    EXPECT_FLOAT_EQ(quads[11].position.y, 21);
    // A waypoint passes its own second value on to the colour, whereas the location above has 1.
    EXPECT_FLOAT_EQ(quads[6].color.x, 0.5f);
    EXPECT_FLOAT_EQ(quads[6].texCoords.x, 0);
}

TEST(RouteLayerGeometry, MarkerCirclesRingFillAndGrowTowardsTheWaypoint)
{
    Geometry::Style style;
    style.waypointWidth = 20;
    style.waypointStrokeWidth = 3;
    style.waypointColor = {0, 1, 0, 1};
    style.waypointStrokeColor = {0, 0, 1, 1};
    // Duration 10 s: a waypoint grows over the 0.01 of the route before it.
    const std::vector<Point> waypoints = {{QPointF(60, 20), 1, 0.5}, {QPointF(70, 20), 1, 0.9}};
    style.outPoint = 0.8;
    // The fraction is relative to the out-point: 0.495 / 0.8 of the way to 0.8 is 0.495 of the
    // route. That is the middle of the span from 0.49 to 0.5 in which the waypoint at 0.5 grows.
    const auto batches = Geometry::waypointUniforms({QPointF(50, 30)}, waypoints, 0.495 / 0.8, style, 2, 10, size);
    ASSERT_EQ(batches.size(), 1u);
    const SVMetalUniformsCircles &circles = batches[0].circles;
    // Location: ring R = 20, fill R - S = 14 (render scale 2); the waypoint at 0.5 half grown (a = 10, b = 4);
    // the one at 0.9 lies past the out-point and has none.
    ASSERT_EQ(circles.count, 4);
    EXPECT_FLOAT_EQ(circles.radii[0].x, 20);
    EXPECT_FLOAT_EQ(circles.colors[0].z, 1);
    EXPECT_FLOAT_EQ(circles.radii[1].x, 14);
    EXPECT_FLOAT_EQ(circles.colors[1].y, 1);
    EXPECT_NEAR(circles.radii[2].x, 10, 1e-4);
    // Growth scales the outer radius only and the stroke keeps its full 6: half of 20 is 10, and
    // 10 - 6 leaves 4.
    EXPECT_NEAR(circles.radii[3].x, 4, 1e-4);
    EXPECT_FLOAT_EQ(circles.centers[2].x, 10);
    EXPECT_FLOAT_EQ(circles.centers[2].y, 10);
    EXPECT_EQ(batches[0].firstVertex, 0);
    // All three markers keep their quads, 3 * 6 = 18, though the one at 0.9 adds no circle. Vertex
    // counts therefore can't be derived from circle counts when a waypoint is hidden.
    EXPECT_EQ(batches[0].vertexCount, 18);

    // A stroke wider than half the marker gives rings only.
    style.waypointStrokeWidth = 30;
    // Half the width is 10 at render scale 1, and 10 - 30 is negative, so there is no fill circle
    // to add.
    const auto rings = Geometry::waypointUniforms({QPointF(50, 30)}, {}, 1, style, 1, 10, size);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].circles.count, 1);
    EXPECT_FLOAT_EQ(rings[0].circles.radii[0].x, 10);
}

TEST(RouteLayerGeometry, ManyMarkersAreAllDrawnInBatchesThatFitOneRecord)
{
    Geometry::Style style;
    struct Case {
        int locations;
        double strokeWidth;
        std::vector<int> circlesPerBatch;
    };
    // Stroked markers have two circles each: 32 fit one record. Plain fills: 64.
    for (const Case &c :
         {Case{40, 4, {64, 16}}, Case{64, 0, {64}}, Case{65, 0, {64, 1}}, Case{100, 4, {64, 64, 64, 8}}}) {
        style.waypointStrokeWidth = c.strokeWidth;
        const auto batches = Geometry::waypointUniforms(locationsAt(c.locations), {}, 1, style, 1, 16, size);
        ASSERT_EQ(batches.size(), c.circlesPerBatch.size()) << c.locations;
        int nextVertex = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i].circles.count, c.circlesPerBatch[i]) << c.locations << " batch " << i;
            EXPECT_EQ(batches[i].firstVertex, nextVertex);
            // Two circles share one quad when there is a stroke, so 64 circles go with 32 quads,
            // or 192 vertices.
            EXPECT_EQ(batches[i].vertexCount, 6 * c.circlesPerBatch[i] / (c.strokeWidth > 0 ? 2 : 1));
            nextVertex += batches[i].vertexCount;
        }
        EXPECT_EQ(nextVertex, 6 * c.locations) << "every marker drawn";
        // The last batch's first circle belongs to the marker its quads start with.
        const SVMetalUniformsCircles &last = batches.back().circles;
        // For 40 stroked markers the last batch starts at vertex 240 - 48 = 192, which is marker
        // 32. Had the circles and the quads been split at different markers, the centres would
        // differ.
        const QPointF centre = Geometry::meshPoint(
            locationsAt(c.locations)[std::size_t(nextVertex - batches.back().vertexCount) / 6], size);
        EXPECT_FLOAT_EQ(last.centers[0].x, float(centre.x()));
        EXPECT_FLOAT_EQ(last.centers[0].y, float(centre.y()));
    }
}

TEST(RouteLayerGeometry, LineIsStrokedOnceWithItsStyleAndFadedBeforeTheInPoint)
{
    const std::vector<Point> line = straightLine();
    Geometry::Style style;
    style.lineWidth = 4;
    style.lineColor = {1, 0, 0, 1};
    const auto alphaAt = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); };

    style.renderBeforeInPoint = true;
    style.inPoint = 0.5;
    style.opacityBeforeInPoint = 0.25;
    QImage image = Geometry::lineImage(line, size, style, 1);
    ASSERT_EQ(image.size(), QSize(100, 60));
    // x = 30 is at fraction 0.25, before the in-point, so its alpha is 0.25 * 255, about 64.
    EXPECT_NEAR(alphaAt(image, 30, 30), 64, 2);
    // The point here has an opacity of 0.7, yet the image is fully opaque: the points' opacities
    // are not part of the image but go into the vertex colours.
    EXPECT_EQ(alphaAt(image, 70, 30), 255);
    EXPECT_EQ(qRed(image.pixel(70, 30)), 255);
    EXPECT_EQ(alphaAt(image, 30, 36), 0);
    // Render scale 2: twice as wide.
    EXPECT_GT(alphaAt(Geometry::lineImage(line, size, style, 2), 70, 33), 200);
    EXPECT_EQ(alphaAt(image, 70, 33), 0);

    // Dashes of 3 w with gaps of 1.5 w from the start (w = 4): 12 on, 6 off; dots every 6 pixels.
    style.renderBeforeInPoint = false;
    style.lineStyle = Geometry::LineStyle::dashed;
    image = Geometry::lineImage(line, size, style, 1);
    // Counted from the start at x = 10: 16 is 6 into the first dash, 25 is 15 along and in the gap
    // from 12 to 18, and 31 is 21 along, in the second dash.
    EXPECT_EQ(alphaAt(image, 16, 30), 255);
    EXPECT_EQ(alphaAt(image, 25, 30), 0);
    EXPECT_EQ(alphaAt(image, 31, 30), 255);
    style.lineStyle = Geometry::LineStyle::dotted;
    image = Geometry::lineImage(line, size, style, 1);
    EXPECT_GT(alphaAt(image, 16, 30), 200);
    EXPECT_LT(alphaAt(image, 13, 30), 60);
    // A layer without area gives a null image, which callers can test for.
    EXPECT_TRUE(Geometry::lineImage(line, QSizeF(0, 10), style, 1).isNull());
}

TEST(RouteLayerGeometry, PathKeepsPointsWithinTheFractionsWhenAtLeastTwoRemain)
{
    const std::vector<Point> line = straightLine();
    // Both limits are inclusive. Between 0.3 and 0.6 only the point at 0.5 remains, and one point
    // makes no path.
    EXPECT_EQ(Geometry::path(line, 0.25, 0.75), (std::vector<QPointF>{{30, 30}, {50, 30}, {70, 30}}));
    EXPECT_TRUE(Geometry::path(line, 0.3, 0.6).empty());
    EXPECT_TRUE(Geometry::path({line.front()}, 0, 1).empty());
}

TEST(RouteLayerGeometry, TravelledPathEndsWhereTheHeadIsBetweenPoints)
{
    const std::vector<Point> two = {{QPointF(10, 30), 1, 0}, {QPointF(90, 30), 1, 1}};
    struct Case {
        std::vector<Point> line;
        double from, to;
        std::vector<QPointF> path;
    };
    // Unlike path(), this adds interpolated ends: 0.3 lies at 10 + 80 * 0.3 = 34 and 0.6 at 58. A
    // limit that falls on a point must not add it twice, as 0 to 0.25 shows, and a span of no
    // length gives no path.
    for (const Case &c : {
             Case{two, 0, 0.5, {{10, 30}, {50, 30}}},
             Case{two, 0.25, 0.75, {{30, 30}, {70, 30}}},
             Case{two, 0, 1, {{10, 30}, {90, 30}}},
             Case{two, 0, 0, {}},
             Case{straightLine(), 0.3, 0.6, {{34, 30}, {50, 30}, {58, 30}}},
             Case{straightLine(), 0, 0.25, {{10, 30}, {30, 30}}},
             Case{{two.front()}, 0, 1, {}},
         }) {
        const std::vector<QPointF> path = Geometry::travelledPath(c.line, c.from, c.to);
        ASSERT_EQ(path.size(), c.path.size()) << c.line.size() << " points, " << c.from << " to " << c.to;
        for (std::size_t i = 0; i < path.size(); ++i) {
            EXPECT_NEAR(path[i].x(), c.path[i].x(), 1e-9) << c.from << " to " << c.to << ", point " << i;
            EXPECT_NEAR(path[i].y(), c.path[i].y(), 1e-9) << c.from << " to " << c.to << ", point " << i;
        }
    }
}
