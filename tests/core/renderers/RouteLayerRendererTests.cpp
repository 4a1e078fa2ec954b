/*
 * Draws map routes through the real layer renderer and reads the resulting pixels. mapOf() builds
 * the map values, route() loads a renderer with them, and the tests then set a fraction, draw one
 * frame and look for the line's red, the markers' green and blue, or transparency. Because map
 * positions equal pixels here, the expected places can be read straight from the coordinates given
 * to at().
 */
#include "LayerTestSupport.h"

#include "renderers/SVMetalRouteLayerRenderer.h"

namespace {

using layertest::LayerGpuTest;

// With custom coordinates the longitude and latitude are plain map positions, not degrees, and y
// counts downwards as in the image.
SVMapObject::RoutePoint at(double x, double y)
{
    SVMapObject::RoutePoint point;
    point.coordinates = SVMapObject::RoutePoint::Coordinates::custom;
    point.longitude = x;
    point.latitude = y;
    return point;
}

// A map area of 64 x 32 map points over a picture of the stage's size: map points are layer pixels.
SVMapObject::MapValues mapOf(std::optional<SVMapObject::RoutePoints> points,
                             std::optional<SVMapObject::RoutePoints> locations = std::nullopt)
{
    SVMapObject::MapValues values;
    values.map.minX = 0;
    values.map.maxX = 64;
    values.map.minY = 0;
    values.map.maxY = 32;
    values.route.points = std::move(points);
    values.route.locations = std::move(locations);
    values.route.lineWidth = 4;
    values.route.lineColor = std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0);
    values.route.waypointWidth = 6;
    values.route.waypointStrokeWidth = 1;
    values.route.waypointColor = std::make_shared<SVColor>(0.0, 1.0, 0.0, 1.0);
    values.route.waypointStrokeColor = std::make_shared<SVColor>(0.0, 0.0, 1.0, 1.0);
    return values;
}

class RouteLayerTest : public LayerGpuTest {
protected:
    std::shared_ptr<SVMetalRouteLayerRenderer> route(const SVMapObject::MapValues &values)
    {
        // The map is white all over, yet the tests expect alpha 0 beside the route: this renderer
        // draws the route alone, not the map picture.
        const QString map = writePicture(QStringLiteral("map.png"), [](int, int) { return QColor(Qt::white); });
        auto renderer = make<SVMetalRouteLayerRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(map));
        renderer->setMapValues(values);
        renderer->load();
        // EXPECT and not ASSERT, since googletest's fatal assertions can't be used in a function
        // that returns a value.
        EXPECT_TRUE(renderer->isLoaded());
        return renderer;
    }
};

TEST_F(RouteLayerTest, theLineIsShownUpToTheAnimatedFraction)
{
    const auto renderer = route(mapOf(SVMapObject::RoutePoints{at(4, 16), at(32, 16), at(60, 16)}));
    EXPECT_EQ(renderer->physicalSize(), QSizeF(64, 32));
    ASSERT_TRUE(renderer->lineImage());
    EXPECT_FALSE(renderer->hull().empty());
    struct Case {
        double fraction;
        int lastShown;
        int firstHidden;
    };
    // At 0.5 the head is at 4 + 56 * 0.5 = 32, so the checks stay 4 pixels to either side of it.
    // 64 is outside the image and means that nothing is hidden.
    for (const Case &c : {Case{1.0, 60, 64}, Case{0.5, 28, 36}}) {
        renderer->setRouteFraction(c.fraction);
        const QImage image = drawOnce(*renderer);
        EXPECT_EQ(image.pixelColor(8, 16), QColor(Qt::red)) << c.fraction;
        EXPECT_EQ(image.pixelColor(c.lastShown, 16), QColor(Qt::red)) << c.fraction;
        if (c.firstHidden < 64) {
            EXPECT_EQ(qAlpha(image.pixel(c.firstHidden, 16)), 0) << c.fraction;
        }
        EXPECT_EQ(qAlpha(image.pixel(32, 8)), 0);
    }
    // Unloading must drop both the line image and the outline.
    renderer->unload();
    EXPECT_FALSE(renderer->lineImage());
    EXPECT_TRUE(renderer->hull().empty());
}

// A route of two places has no points between them, yet its line grows with the head: at every fraction
// the line ends within a stride (5 pixels) behind the head, never ahead of it.
TEST_F(RouteLayerTest, aRouteOfTwoPointsGrowsWithItsHead)
{
    const auto renderer = route(mapOf(SVMapObject::RoutePoints{at(4, 16), at(60, 16)}));
    for (const double fraction : {0.1, 0.25, 0.5, 0.75, 1.0}) {
        renderer->setRouteFraction(fraction);
        const QImage image = drawOnce(*renderer);
        // Stays -1 if no red pixel is found, which then fails the lag check below.
        int end = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, 16) == QColor(Qt::red))
                end = x;
        }
        // The head's position comes from the renderer's own points, so the line is measured
        // against the same track.
        const auto head = renderer->points()->locationAndBearing(fraction, 0, 1);
        ASSERT_TRUE(head) << fraction;
        EXPECT_EQ(image.pixelColor(6, 16), QColor(Qt::red))
            << "the line does not start at the route's start, at " << fraction;
        EXPECT_LE(end, head->location.x()) << "the line runs ahead of the head at " << fraction;
        // The stride of 5 plus one pixel of tolerance: at 0.25 the head is at 18, and the last red
        // pixel may be anywhere from 12 to 18.
        EXPECT_GE(end, head->location.x() - 6) << "the line lags behind the head at " << fraction;
    }
}

TEST_F(RouteLayerTest, everyLocationMarkerIsDrawnHoweverManyThereAre)
{
    // 40 stroked markers: 80 circles, more than one record holds.
    SVMapObject::RoutePoints locations;
    // Eight columns 7 apart and five rows 6 apart. Markers 6 wide don't overlap, so each centre
    // and each left edge shows its own marker.
    for (int i = 0; i < 40; ++i)
        locations.push_back(at(4 + i % 8 * 7, 4 + i / 8 * 6));
    const auto renderer = route(mapOf(std::nullopt, locations));
    EXPECT_EQ(renderer->waypointVertices().size(), 240u);
    // 80 circles at 64 to a record: one full batch and one of 16. Drawing only the first would
    // lose the markers from 32 on.
    EXPECT_EQ(renderer->waypointUniforms(0).size(), 2u);
    const QImage image = drawOnce(*renderer);
    for (int i = 0; i < 40; ++i) {
        const int x = 4 + i % 8 * 7;
        const int y = 4 + i / 8 * 6;
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::green)) << i;
        // The ring: three pixels out on the left, the stroke colour.
        EXPECT_GT(qBlue(image.pixel(x - 3, y)), 100) << i;
    }
    // The last column is at x = 53 and its markers end at 56, so this corner stays clear.
    EXPECT_EQ(qAlpha(image.pixel(62, 30)), 0);
}

TEST_F(RouteLayerTest, aRouteWithoutPointsOrLocationsIsLoadedButEmpty)
{
    // Having neither points nor locations is valid input: route() still expects the renderer to
    // report itself loaded.
    const auto renderer = route(mapOf(std::nullopt));
    EXPECT_FALSE(renderer->lineImage());
    EXPECT_TRUE(renderer->waypointVertices().empty());
    EXPECT_FALSE(renderer->wantsEffect(SVEffectType::blur));
    const QImage image = drawOnce(*renderer);
    EXPECT_EQ(qAlpha(image.pixel(32, 16)), 0);
}

} // namespace
