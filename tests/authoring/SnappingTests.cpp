/*
 * Checks how a layer's position, zoom and rotation are pulled onto guide lines. A test gives the
 * stage its guides, adds an image layer and calls one search or snap method, with an epsilon that
 * says how near a guide must be to catch. A snap method changes the transform it is given, adds
 * vertices for the lines to draw, posts notifications and answers how many guides it used, for
 * positions as a pair for x and y. The fixture ties the stage to its slide and records those
 * notifications.
 */
#include "StageGuidesTestAdopter.h"

#include "platform/foundation/NotificationCenter.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace authoringtest;
using T = SVGuideSnapType;
using C = SVGuideColor;

namespace {

class SnappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage.doc = fixture.document;
        stage.slide = fixture.slide;
        // Records only the snap notifications sent for this slide, in the order they arrive, so a
        // test can check the sequence as well as the number.
        for (const QString &name :
             {SVSnapGuidesBeginNotification, SVSnapGuidesAddNotification, SVSnapGuidesShowNotification})
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, fixture.slide.get(), [this](const platform::Notification &n) { posted.push_back(n.name); }));
    }

    // A 200 by 100 layer whose left edge is at `left`, centred on y = 0.
    std::shared_ptr<SVImageObject> layerWithLeftEdge(double left)
    {
        // The centre is the left edge plus half the width of 200. With left = 100 the centre is at
        // 200 and the right edge at 300.
        return fixture.addLayer(200, 100, at(left + 100, 0));
    }

    StageFixture fixture;
    GuidesStage stage;
    std::vector<platform::NotificationCenter::Token> tokens;
    std::vector<QString> posted;
    std::vector<SVVertex> highlight;
};

TEST_F(SnappingTest, theSearchPrefersEdgeGuidesAndOtherwiseTheFirstListed)
{
    struct Case {
        const char *what;
        std::vector<SVGuide> guides;
        double left;
        std::optional<double> expectedMinX;
        std::optional<double> expectedMaxX;
    };
    // Every row searches with epsilon 10. In the first, 95 wins although 98 is nearer to 100, so
    // order counts and not distance. In the next two the edge guide at 104 beats the nearer grid
    // line at 100 in either order. The grid line at 305 is far from the left edge but 5 from the
    // right edge at 300, so it is reported as maxX. A guide exactly 10 away does not catch.
    const std::vector<Case> cases{
        {"first listed wins", {{95, T::minX, C::layer}, {98, T::minX, C::layer}}, 100, 95, std::nullopt},
        {"edge replaces grid", {{100, T::gridX, C::grid}, {104, T::minX, C::custom}}, 101, 104, std::nullopt},
        {"grid never replaces edge", {{104, T::minX, C::custom}, {100, T::gridX, C::grid}}, 101, 104, std::nullopt},
        {"grid tries the right edge", {{305, T::gridX, C::grid}}, 100, std::nullopt, 305},
        {"strictly within epsilon", {{110, T::minX, C::layer}}, 100, std::nullopt, std::nullopt},
        {"y guides are ignored on x", {{100, T::minY, C::layer}}, 100, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto layer = layerWithLeftEdge(c.left);
        stage.setHorizontalGuides(c.guides);
        const SVSnappedGuides s = stage.findSnappedGuides(layer, layer->objectInTransformsAtIndex(0)->values(), 10);
        EXPECT_EQ(s.minX ? std::optional(s.minX->value) : std::nullopt, c.expectedMinX) << c.what;
        EXPECT_EQ(s.maxX ? std::optional(s.maxX->value) : std::nullopt, c.expectedMaxX) << c.what;
        EXPECT_FALSE(s.rotation) << c.what;
    }
}

TEST_F(SnappingTest, aLayerSnapsOnlyWhenItIsStraight)
{
    stage.setHorizontalGuides({{0, T::midX, C::stage}});
    const auto layer = fixture.addLayer(200, 100, at(5, 0));
    // Straight means close to a multiple of 90 degrees: 0.09 off still snaps and 0.1 no longer
    // does. 89.95 is 0.05 from 90, and -179.97 is 0.03 from -180, so the test must work for
    // negative angles too.
    for (const auto &[rotation, snaps] : std::vector<std::pair<double, bool>>{
             {0.09, true}, {0.1, false}, {89.95, true}, {45, false}, {-179.97, true}}) {
        // The rotation comes from the values passed in, while the layer's own transform stays
        // unrotated.
        const SVSnappedGuides s = stage.findSnappedGuides(layer, at(5, 0, 1, rotation), 10);
        EXPECT_EQ(bool(s.midX), snaps) << rotation;
    }
}

TEST_F(SnappingTest, positionSnapMovesTheCentreFirstAndAnnouncesOnlyTheGuidesUsed)
{
    // The left edge is at 0, only 1 from its guide, and the centre at 100 is 2 from 102. The
    // centre still wins. Afterwards the left edge is at 2, off its guide, so one guide is counted,
    // one line of two vertices is drawn and one add notification is sent.
    stage.setHorizontalGuides({{1, T::minX, C::layer}, {102, T::midX, C::stage}});
    const auto layer = fixture.addLayer(200, 100, at(100, 0));
    const auto transform = layer->objectInTransformsAtIndex(0);
    const auto counts = stage.snapPosition(layer, transform, 10, highlight, false);
    EXPECT_EQ(counts, (std::pair{1, 0}));
    EXPECT_DOUBLE_EQ(transform->values().x, 102);
    ASSERT_EQ(highlight.size(), 2u);
    EXPECT_FLOAT_EQ(highlight[0].position.x, 102);
    EXPECT_EQ(posted, (std::vector<QString>{SVSnapGuidesBeginNotification, SVSnapGuidesAddNotification,
                                            SVSnapGuidesShowNotification}));
}

TEST_F(SnappingTest, positionSnapZoomsToFitBetweenTwoEdges)
{
    // At zoom 2 the layer spans 0 to 400. Both edges are 3 and 2 away from their guides, and
    // fitting between them comes before the centre guide, although the centre already lies on it.
    // The new width is 405, which gives the centre 199.5 and the zoom 2.025.
    stage.setHorizontalGuides({{-3, T::minX, C::layer}, {402, T::maxX, C::layer}, {200, T::midX, C::stage}});
    stage.setVerticalGuides({{-103, T::minY, C::layer}});
    const auto layer = fixture.addLayer(200, 100, at(200, 0, 2));
    const auto transform = layer->objectInTransformsAtIndex(0);
    const auto counts = stage.snapPosition(layer, transform, 10, highlight, true);
    EXPECT_EQ(counts, (std::pair{2, 1}));
    EXPECT_DOUBLE_EQ(transform->values().x, 199.5);
    EXPECT_DOUBLE_EQ(transform->values().zoom, 405.0 / 200.0);
    // The y edge snaps against the extent at the new zoom: half height 101.25.
    EXPECT_NEAR(transform->values().y, -103 + 101.25, 1e-9);
}

TEST_F(SnappingTest, aLayerOfZeroSizeNeverGetsAnInfiniteZoom)
{
    // Zoom is a guide distance divided by the layer's size, so a size of 0 would give infinity.
    // Each call that can change the zoom is tried in turn and must leave 1.5 as it was.
    stage.setHorizontalGuides({{-5, T::minX, C::layer}, {5, T::maxX, C::layer}});
    stage.setVerticalGuides({{-5, T::minY, C::layer}, {5, T::maxY, C::layer}});
    const auto layer = fixture.addLayer(0, 0, at(0, 0, 1.5));
    const auto transform = layer->objectInTransformsAtIndex(0);
    stage.snapPosition(layer, transform, 10, highlight, true);
    EXPECT_DOUBLE_EQ(transform->values().zoom, 1.5);
    stage.snapZoom(layer, transform, 10, highlight);
    EXPECT_DOUBLE_EQ(transform->values().zoom, 1.5);
    stage.fixedMinX = -5;
    stage.snapPositionAndZoom(layer, transform, 10, highlight, -5.0, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(std::isfinite(transform->values().zoom));
    EXPECT_TRUE(std::isfinite(transform->values().x));
    EXPECT_DOUBLE_EQ(transform->values().zoom, 1.5);
}

TEST_F(SnappingTest, zoomSnapGrowsAboutTheCentreAndMaxYDrivesBeforeMinY)
{
    // Unzoomed, the edges are at -50 and 50, so both guides are within 10. The lower one decides:
    // 56 / 50 = 1.12. The upper edge then lies at -56 and misses its guide at -58, hence one y
    // guide and not two.
    stage.setVerticalGuides({{-58, T::minY, C::layer}, {56, T::maxY, C::layer}});
    const auto layer = fixture.addLayer(200, 100, at(0, 0));
    const auto transform = layer->objectInTransformsAtIndex(0);
    EXPECT_EQ(stage.snapZoom(layer, transform, 10, highlight), (std::pair{0, 1}));
    EXPECT_DOUBLE_EQ(transform->values().zoom, 56.0 / 50.0);
    EXPECT_DOUBLE_EQ(transform->values().x, 0);
}

TEST_F(SnappingTest, resizeWithAFixedLeftEdgeTakesTheZoomFromTheRightEdge)
{
    // The layer spans 100 to 300 with its left edge held. Reaching 305 makes it 205 wide, so the
    // zoom is 1.025 and the centre moves to 202.5. The y guide at -45 is also within 10 of the
    // edge at -50 but stays unused.
    stage.setHorizontalGuides({{305, T::maxX, C::layer}});
    stage.setVerticalGuides({{-45, T::minY, C::layer}});
    const auto layer = fixture.addLayer(200, 100, at(200, 0));
    const auto transform = layer->objectInTransformsAtIndex(0);
    // The held edge is given twice, as a field of the stage and as an argument, with the same
    // value.
    stage.fixedMinX = 100;
    const auto counts =
        stage.snapPositionAndZoom(layer, transform, 10, highlight, 100.0, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(counts, (std::pair{1, 0}));
    EXPECT_DOUBLE_EQ(transform->values().zoom, 205.0 / 200.0);
    EXPECT_DOUBLE_EQ(transform->values().x, 202.5);
    EXPECT_DOUBLE_EQ(transform->values().y, 0);
    EXPECT_EQ(highlight.size(), 2u);
}

TEST_F(SnappingTest, rotationSnapTakesTheFirstGuideWithinEpsilonAndDrawsACross)
{
    // Both guides are within 3 degrees of 88, and the first one listed is taken.
    stage.setRotationGuides({{89.5, T::rotation, C::layer}, {90, T::rotation, C::stage, 0}});
    const auto layer = fixture.addLayer(200, 100, at(10, 20, 1, 88));
    const auto transform = layer->objectInTransformsAtIndex(0);
    EXPECT_EQ(stage.snapRotation(layer, transform, 3, highlight), 1);
    EXPECT_DOUBLE_EQ(transform->values().rotation, 89.5);
    // Each arm of the cross is 20 long here. Vertex 4 repeats vertex 0 one unit lower in y, and
    // the tolerance allows for vertices stored as floats.
    ASSERT_EQ(highlight.size(), 8u);
    const double len = 0.2 * 100;
    const double a = 89.5 * M_PI / 180;
    EXPECT_NEAR(highlight[0].position.x, 10 - len * std::cos(a), 1e-3);
    EXPECT_NEAR(highlight[4].position.y, highlight[0].position.y - 1, 1e-3);
    // Unlike a position snap, a rotation snap posts no begin or show notification.
    EXPECT_EQ(posted, (std::vector<QString>{SVSnapGuidesAddNotification}));

    transform->setRotation(45);
    EXPECT_EQ(stage.snapRotation(layer, transform, 3, highlight), 0);
}

TEST_F(SnappingTest, nothingHappensWithoutAnObjectOrWithSnappingOff)
{
    // The guide is 5 from the centre, well within 10, so only the switch and then the missing
    // layer can explain why nothing moves. Snapping is turned on again before the null layer is
    // tried, to keep the two causes apart.
    stage.setHorizontalGuides({{0, T::midX, C::stage}});
    const auto layer = fixture.addLayer(200, 100, at(5, 0));
    const auto transform = layer->objectInTransformsAtIndex(0);
    stage.setAllowSnapping(false);
    EXPECT_EQ(stage.snapPosition(layer, transform, 10, highlight, true), (std::pair{0, 0}));
    EXPECT_EQ(stage.snapRotation(layer, transform, 3, highlight), 0);
    stage.setAllowSnapping(true);
    EXPECT_EQ(stage.snapPosition(nullptr, transform, 10, highlight, true), (std::pair{0, 0}));
    EXPECT_DOUBLE_EQ(transform->values().x, 5);
    EXPECT_TRUE(highlight.empty());
    EXPECT_TRUE(posted.empty());
}

} // namespace
