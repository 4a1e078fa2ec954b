#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVMetalTransitionRendererTopple.h"
#include "transitions/SVToppleTransitionGeometry.h"

#include <array>
#include <utility>

TEST(ToppleTransition, onlyTheTurningSlideTurnsAndDarkens)
{
    struct Case {
        double fraction;
        bool reversed;
        bool incoming;
        double angle;
        float shade;
    };
    const Case cases[] = {
        {0, false, false, 0, 1},  {0.5, false, false, -22.5, 0.75f}, {1, false, false, -90, 0},
        {0.5, false, true, 0, 1}, {-1, false, false, 0, 1},          {2, false, false, -90, 0},
        {0, true, true, -90, 0},  {0.5, true, true, -22.5, 0.75f},   {1, true, true, 0, 1},
        {0.5, true, false, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(SVToppleTransitionGeometry::angle(c.fraction, c.incoming, c.reversed), c.angle)
            << c.fraction << (c.reversed ? " reversed" : "") << (c.incoming ? " incoming" : " outgoing");
        expectColor(SVToppleTransitionGeometry::color(c.fraction, c.incoming, c.reversed), c.shade);
    }
    EXPECT_TRUE(SVToppleTransitionGeometry::incomingFirst(false));
    EXPECT_FALSE(SVToppleTransitionGeometry::incomingFirst(true));
}

TEST(ToppleTransition, theSlideFallsTowardsTheViewerAboutItsLowerEdge)
{
    // Edge-on, the upper edge lies the slide's height in front of the hinge, which stays where it is.
    const SVFloat4x4 edgeOn = SVToppleTransitionGeometry::matrix(1, false, false, 1080);
    expectMapsTo(edgeOn, {-960, -540, 0, 1}, {-960, -540, 0, 1});
    expectMapsTo(edgeOn, {300, 540, 0, 1}, {300, -540, 1080, 1});
    expectIdentity(SVToppleTransitionGeometry::matrix(1, true, false, 1080));
    // An odd height puts the hinge on a half unit.
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, -540.5f, 0, 1}, {0, -540.5f, 0, 1});
    expectMapsTo(SVToppleTransitionGeometry::matrix(0, true, true, 1081), {0, 540.5f, 0, 1}, {0, -540.5f, 1081, 1});
}

namespace {

using namespace transitiontest;

using ToppleTransitionGpuTest = TransitionGpuTest;

TEST_F(ToppleTransitionGpuTest, theStillSlideShowsAtTheEndsAndTheTurningOneFallsOverItHalfWay)
{
    const auto values = transition(SVTransitionType::topple);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forwards");
        const QImage start = render(values, 0, reversed);
        // Reversed, the incoming slide starts edge-on and black: only the outgoing one shows.
        EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
        EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
        const QImage end = render(values, 1, reversed);
        EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
        EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
    }
    // Half way the turning slide, at three quarters of its brightness, leans towards the viewer over the
    // whole frame; late in the turn it has fallen out of sight below and the slide behind shows.
    const QImage forwards = render(values, 0.5);
    EXPECT_TRUE(pixelNear(forwards, 32, 1, shaded(outgoingColor, 0.75)));
    EXPECT_TRUE(pixelNear(forwards, 32, 35, shaded(outgoingColor, 0.75)));
    const QImage late = render(values, 0.9);
    EXPECT_TRUE(pixelNear(late, 32, 4, incomingColor));
    EXPECT_TRUE(pixelNear(late, 32, 35, incomingColor));
    const QImage reversed = render(values, 0.5, true);
    EXPECT_TRUE(pixelNear(reversed, 32, 1, shaded(incomingColor, 0.75)));
    EXPECT_TRUE(pixelNear(render(values, 0.1, true), 32, 4, outgoingColor));
    expectMatchesReference(render(values, 0.75), QStringLiteral("topple-late"), 6, 8);
    expectMatchesReference(render(values, 0.25, true), QStringLiteral("topple-early-reversed"), 6, 8);
}

} // namespace

// The turning slide drawn in the stage's pass is found through the map from the stage's texture
// coordinates to the slide's: a point of the slide, placed and projected, lands on the stage where the map
// sends it back to the same point; edge-on, no point of the stage lies on the slide.
TEST(ToppleTransition, theStageMapFindsTheTurningSlideWhereItIsDrawn)
{
    const double width = 1920;
    const double height = 1080;
    SVStageSettingsValues settings;
    settings.width = qint64(width);
    settings.height = qint64(height);
    const SVFloat4x4 viewProjection =
        SVMetalRenderer::multiply(SVMetalRenderer::projectionMatrix(QSizeF(width, height)),
                                  SVMetalRenderer::stageToViewMatrix(settings, nullptr));
    // Normalised device coordinates of a point (s, t) of a quad placed by `placement`.
    const auto device = [&](const SVFloat4x4 &placement, double s, double t) {
        const SVFloat4x4 m = SVMetalRenderer::multiply(viewProjection, placement);
        const double x = -width / 2 + s * width;
        const double y = -height / 2 + t * height;
        const auto at = [&](int k) {
            const auto component = [&](const SVFloat4 &c) { return double(k == 0 ? c.x : k == 1 ? c.y : c.w); };
            return component(m.columns[0]) * x + component(m.columns[1]) * y + component(m.columns[3]);
        };
        return std::array<double, 2>{at(0) / at(2), at(1) / at(2)};
    };
    const SVFloat4x4 stage = SVFloat4x4::identity();
    const std::array<double, 2> origin = device(stage, 0, 0);
    const std::array<double, 2> unitS = device(stage, 1, 0);
    const std::array<double, 2> unitT = device(stage, 0, 1);
    struct Case {
        double fraction;
        bool reversed;
    };
    for (const Case c : {Case{0.37, false}, Case{0.6, true}, Case{0.05, false}, Case{0.95, true}}) {
        const SVFloat4x4 placement = SVToppleTransitionGeometry::matrix(c.fraction, c.reversed, c.reversed, height);
        const SVFloat4x4 map =
            SVMetalTransitionRendererTopple::stageToSlideMap(viewProjection, placement, width, height);
        for (const auto &[u, v] : {std::pair{0.5, 0.5}, std::pair{0.1, 0.9}, std::pair{0.95, 0.2}}) {
            // The stage point over the slide's point (the stage's device coordinates are affine in s and t).
            const std::array<double, 2> p = device(placement, u, v);
            const double s = (p[0] - origin[0]) / (unitS[0] - origin[0]);
            const double t = (p[1] - origin[1]) / (unitT[1] - origin[1]);
            const auto row = [&](int k) {
                const auto component = [&](const SVFloat4 &col) {
                    return double(k == 0 ? col.x : k == 1 ? col.y : col.z);
                };
                return component(map.columns[0]) * s + component(map.columns[1]) * t + component(map.columns[2]);
            };
            ASSERT_GT(row(2), 0.0) << c.fraction;
            EXPECT_NEAR(row(0) / row(2), u, 1e-4) << c.fraction << " at " << u << ", " << v;
            EXPECT_NEAR(row(1) / row(2), v, 1e-4) << c.fraction << " at " << u << ", " << v;
        }
    }
    const SVFloat4x4 edgeOn = SVMetalTransitionRendererTopple::stageToSlideMap(
        viewProjection, SVToppleTransitionGeometry::matrix(1, false, false, height), width, height);
    for (const double s : {0.5 / width, 0.3, 1 - 0.5 / width}) {
        for (const double t : {0.5 / height, 0.5, 1 - 0.5 / height}) {
            const auto row = [&](int k) {
                const auto component = [&](const SVFloat4 &col) {
                    return double(k == 0 ? col.x : k == 1 ? col.y : col.z);
                };
                return component(edgeOn.columns[0]) * s + component(edgeOn.columns[1]) * t +
                       component(edgeOn.columns[2]);
            };
            const double u = row(0) / row(2);
            const double v = row(1) / row(2);
            EXPECT_FALSE(row(2) > 0 && u >= 0 && u <= 1 && v >= 0 && v <= 1) << s << ", " << t;
        }
    }
}
