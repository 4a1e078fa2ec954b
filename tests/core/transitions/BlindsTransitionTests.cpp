/*
 * Checks the blinds transition from its arithmetic up to rendered frames. The geometry tests
 * follow one chain: an amount becomes a stripe count, count and softness give the timing, count
 * and direction give the mesh with its rotation, axis and edge-on shades, and timing and rotation
 * give the angle from which a stripe's matrix and colour follow. The renderer test covers the
 * switch to the opposite direction. The GPU tests probe pixels at both ends and half way, and
 * compare mid-turn frames with reference pictures.
 */
#include "SpatialTransitionTestSupport.h"
#include "TransitionMatrixExpect.h"
#include "transitions/SVBlindsTransitionGeometry.h"
#include "transitions/SVMetalTransitionRendererBlinds.h"

#include <cmath>
#include <limits>

TEST(BlindsTransition, theAmountMadeWholeGivesTwoToTwoHundredStripes)
{
    // Converting NaN or infinity to int is undefined in C++, so such amounts must be bounded
    // first. An ordinary clamp lets NaN through, since it compares false with both limits; the
    // expected result for it is the minimum, 2. Halves round up: 2.5 gives 3.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> cases[] = {{0, 2},     {1, 2},       {-5, 2},          {2.5, 3},
                                            {10, 10},   {199.5, 200}, {1000, 200},      {700, 200},
                                            {inf, 200}, {-inf, 2},    {std::nan(""), 2}};
    for (const auto &[amount, count] : cases)
        EXPECT_EQ(SVBlindsTransitionGeometry::stripeCount(amount), count) << amount;
}

TEST(BlindsTransition, theSoftnessSpreadsTheStripesSoThatTheLastEndsAtOne)
{
    struct Case {
        int count;
        double softness;
        double duration;
        double offset;
    };
    // Softness is a percentage held to 0 to 100, with NaN taken as 0. At 0 each stripe turns for
    // the whole time; at 100 four stripes turn strictly in sequence, a quarter each. Between them
    // the relation is not linear: at 50 the offset is about 0.149 of the duration.
    const Case cases[] = {
        {10, 0, 1, 0},  {10, 50, 0.427742, 0.063584}, {4, 100, 0.25, 0.25}, {4, 250, 0.25, 0.25},
        {4, -20, 1, 0}, {4, std::nan(""), 1, 0},
    };
    for (const Case &c : cases) {
        const auto timing = SVBlindsTransitionGeometry::timing(c.count, c.softness);
        EXPECT_NEAR(timing.stripeDuration, c.duration, 1e-6) << c.softness;
        EXPECT_NEAR(timing.stripeOffset, c.offset, 1e-6) << c.softness;
        // For ten stripes at 50 the last starts at 9 * 0.063584 = 0.572 and turns for 0.428,
        // ending at 1. A larger sum would leave it unfinished when the transition ends.
        EXPECT_NEAR((c.count - 1) * timing.stripeOffset + timing.stripeDuration, 1.0, 1e-12) << c.softness;
    }
}

TEST(BlindsTransition, theMeshOfEachAngleNumbersItsStripesFromItsOwnEdge)
{
    struct Case {
        int angle;
        double size;
        double rotation;
        SVTransitionMatrix::Axis axis;
        SVVertex firstCorner;  // stripe 0, vertex 0
        SVVertex secondCorner; // stripe 1, vertex 5 (the far corner)
        QPointF firstCentre;
        float outgoingShade;
        float incomingShade;
    };
    // A 400 x 200 stage in four stripes.
    const Case cases[] = {
        {0, 50, -180, {1, 0, 0}, {-200.0, 50.0, 0.0, 0.75}, {200.0, 50.0, 1.0, 0.75}, {0, 75}, 0.1f, 2},
        {90, 100, -180, {0, 1, 0}, {-200.0, -100.0, 0.0, 0.0}, {0.0, 100.0, 0.5, 1.0}, {-150, 0}, 0.2f, 0.2f},
        {180, 50, 180, {1, 0, 0}, {-200.0, -100.0, 0.0, 0.0}, {200.0, 0.0, 1.0, 0.5}, {0, -75}, 2, 0.1f},
        {270, 100, 180, {0, 1, 0}, {100.0, -100.0, 0.75, 0.0}, {100.0, 100.0, 0.75, 1.0}, {150, 0}, 0.2f, 0.2f},
    };
    // Angles 0 and 90 number from the upper and left edges and turn by -180; 180 and 270 number
    // from the lower and right edges and turn by 180. Angle 180 also swaps the two shades of angle
    // 0.
    for (const Case &c : cases) {
        const auto mesh = SVBlindsTransitionGeometry::createVertexMesh(4, c.angle, 400, 200);
        // A stripe has six vertices, so index 11 below is the last vertex of stripe 1; this check
        // keeps that access in range.
        ASSERT_EQ(mesh.vertices.size(), 24u) << c.angle;
        ASSERT_EQ(mesh.centres.size(), 4u) << c.angle;
        EXPECT_EQ(mesh.stripeSize, c.size) << c.angle;
        EXPECT_EQ(mesh.rotation, c.rotation) << c.angle;
        EXPECT_EQ(mesh.axis, c.axis) << c.angle;
        EXPECT_EQ(mesh.vertices[0].position, c.firstCorner.position) << c.angle;
        EXPECT_EQ(mesh.vertices[0].texCoords, c.firstCorner.texCoords) << c.angle;
        EXPECT_EQ(mesh.vertices[11].position, c.secondCorner.position) << c.angle;
        EXPECT_EQ(mesh.vertices[11].texCoords, c.secondCorner.texCoords) << c.angle;
        EXPECT_EQ(mesh.centres[0], c.firstCentre) << c.angle;
        expectColor(mesh.outgoingShadedColor, c.outgoingShade);
        expectColor(mesh.incomingShadedColor, c.incomingShade);
        for (const SVVertex &vertex : mesh.vertices)
            EXPECT_EQ(vertex.color, (SVFloat4{1, 1, 1, 1}));
    }
    // Texture and position agree everywhere: s = 0 at the left edge, t = 0 at the lower one.
    for (const SVVertex &vertex : SVBlindsTransitionGeometry::createVertexMesh(7, 270, 400, 200).vertices) {
        // Seven stripes of 400 / 7 units have no exact binary edges, hence the tolerance.
        EXPECT_NEAR(vertex.texCoords.x, (vertex.position.x + 200) / 400, 1e-6);
        EXPECT_NEAR(vertex.texCoords.y, (vertex.position.y + 100) / 200, 1e-6);
    }
    // An angle outside the four directions still yields 3 * 6 vertices, but all at the origin, so
    // the triangles have no area and cover nothing.
    const auto other = SVBlindsTransitionGeometry::createVertexMesh(3, 45, 400, 200);
    ASSERT_EQ(other.vertices.size(), 18u);
    for (const SVVertex &vertex : other.vertices)
        EXPECT_EQ(vertex.position, (SVFloat2{0, 0}));
}

TEST(BlindsTransition, theStripesTurnOneAfterAnotherAndTheIncomingSideLiesHalfATurnOn)
{
    const auto timing = SVBlindsTransitionGeometry::timing(4, 100);
    struct Case {
        double fraction;
        int stripe;
        bool incoming;
        double angle;
    };
    // Offset and duration are both 0.25, so stripe 1 turns between 0.25 and 0.5; at 0.375 it is
    // half way, at -90. The incoming side adds 180 and so goes from 180 to 0 while the outgoing
    // one goes from 0 to -180. Fractions beyond the ends leave a stripe at its first or last
    // angle.
    const Case cases[] = {
        {0.5, 0, false, -180},  {0.5, 1, false, -180}, {0.5, 2, false, 0}, {0.5, 3, false, 0},    {0.5, 2, true, 180},
        {0.375, 1, false, -90}, {0, 0, false, 0},      {1, 3, true, 0},    {1.5, 3, false, -180}, {-1, 0, true, 180},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(SVBlindsTransitionGeometry::angle(c.fraction, c.stripe, c.incoming, timing, -180), c.angle)
            << c.fraction << " stripe " << c.stripe << (c.incoming ? " incoming" : "");
    }
    // Without softness every stripe has the same angle at every fraction.
    const auto together = SVBlindsTransitionGeometry::timing(10, 0);
    for (int stripe = 0; stripe < 10; ++stripe)
        EXPECT_NEAR(SVBlindsTransitionGeometry::angle(0.3, stripe, false, together, 180), 54, 1e-12);
}

TEST(BlindsTransition, aStripeTakesItsEdgeOnShadeByTheCubeOfTheSine)
{
    const SVFloat4 dark{0.1f, 0.1f, 0.1f, 1};
    const SVFloat4 bright{2, 2, 2, 1};
    struct Case {
        double angle;
        SVFloat4 color;
        float expected;
    };
    // The cube is about 0.354, so the dark shade gives 1 - 0.9 * 0.354 = 0.68 and the bright one
    // 1.35.
    const float g45 = std::pow(std::sin(45.0f / 180.0f * 3.1415925f), 3.0f);
    // The sine's sign must not count: -90 and 270 take the full shade as 90 does, while flat
    // stripes at 0 or 180 stay at 1.
    const Case cases[] = {
        {0, dark, 1},     {180, dark, 1},   {-180, bright, 1},          {90, dark, 0.1f},
        {-90, bright, 2}, {270, bright, 2}, {45, dark, 1 - 0.9f * g45}, {-135, bright, 1 + g45},
    };
    for (const Case &c : cases)
        expectColor(SVBlindsTransitionGeometry::shadingColor(c.angle, c.color), c.expected, 1, 1e-5f);
}

TEST(BlindsTransition, aStripeTurnsAboutItsOwnCentreLine)
{
    // Horizontal stripe centred at y = 75, turned edge-on about the x axis.
    const SVFloat4x4 m = SVBlindsTransitionGeometry::stripeMatrix(-90, {0, 75}, {1, 0, 0});
    expectMapsTo(m, {10, 75, 0, 1}, {10, 75, 0, 1});
    // The point lies 25 above the centre line, and the turn moves that distance wholly into depth,
    // so an edge-on stripe has no height.
    expectMapsTo(m, {10, 100, 0, 1}, {10, 75, -25, 1});
    // At angle 0 the moves to the centre and back must cancel, even for a centre away from the
    // origin.
    expectIdentity(SVBlindsTransitionGeometry::stripeMatrix(0, {120, -40}, {0, 1, 0}));
}

namespace {

using namespace transitiontest;

// The three parameters are all doubles, so the compiler cannot notice swapped arguments:
// direction, stripe count, then softness in percent.
SVTransitionObject::Values blinds(double angle, double amount, double softness)
{
    SVTransitionObject::Values values = transition(SVTransitionType::blinds);
    values.angle = angle;
    values.amount = amount;
    values.softness = softness;
    return values;
}

} // namespace

TEST(BlindsTransition, eachDirectionTurnsAndShadesAsItsOwnAngle)
{
    using Kind = SVMetalTransitionRenderer::Kind;
    SVSettings::Values settings;
    settings.width = 400;
    settings.height = 200;
    SVMetalTransitionRendererBlinds renderer(blinds(0, 4, 0), settings);
    renderer.load();
    ASSERT_EQ(renderer.stripeCount(), 4);

    // Forwards the stripes of angle 0: numbered from the upper edge, turning by -180, the outgoing sides
    // darkening towards edge-on and the incoming ones lit.
    EXPECT_EQ(renderer.stripes().rotation, -180);
    EXPECT_EQ(renderer.stripes().centres.front(), QPointF(0, 75));
    EXPECT_DOUBLE_EQ(renderer.angle(0.5, 0, Kind::outgoing), -90);
    EXPECT_DOUBLE_EQ(renderer.angle(0.5, 0, Kind::incoming), 90);
    expectColor(renderer.shadingColor(-90, Kind::outgoing), 0.1f, 1, 1e-6f);
    expectColor(renderer.shadingColor(90, Kind::incoming), 2, 1, 1e-6f);

    // Reversed the stripes of angle 180, turning the other way with that angle's shades.
    renderer.setReversed(true);
    // No second load() comes before this, so setReversed() alone has to switch rotation, centres
    // and shades together.
    EXPECT_EQ(renderer.stripes().rotation, 180);
    EXPECT_EQ(renderer.stripes().centres.front(), QPointF(0, -75));
    EXPECT_DOUBLE_EQ(renderer.angle(0.5, 0, Kind::outgoing), 90);
    expectColor(renderer.shadingColor(90, Kind::outgoing), 2, 1, 1e-6f);
    // With a rotation of 180 the incoming side stands at 90 + 180 = 270 at half time, again
    // edge-on.
    expectColor(renderer.shadingColor(270, Kind::incoming), 0.1f, 1, 1e-6f);

    // The same angle's stripes, whichever was loaded last.
    SVMetalTransitionRendererBlinds opposite(blinds(180, 4, 0), settings);
    opposite.load();
    EXPECT_EQ(opposite.stripes().rotation, 180);
    opposite.setReversed(true);
    EXPECT_EQ(opposite.stripes().rotation, -180);

    renderer.unload();
    EXPECT_TRUE(renderer.stripes().centres.empty());
}

namespace {

using BlindsTransitionGpuTest = TransitionGpuTest;

TEST_F(BlindsTransitionGpuTest, theStripesShowTheOutgoingSlideAtTheStartAndTheIncomingAtTheEnd)
{
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << (reversed ? ", reversed" : ""));
            // At fractions 0 and 1 the stripes lie flat, where the shading factor is 1, so the
            // plain slide colours are expected.
            const QImage start = render(blinds(angle, 6, 50), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(start, 2, 2, outgoingMark));
            const QImage end = render(blinds(angle, 6, 50), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(BlindsTransitionGpuTest, halfWayTheWaveHasTurnedTheStripesFromItsOwnEdge)
{
    // Four stripes one after another: at half time the first two have turned, the last two not yet.
    struct Case {
        double angle;
        bool reversed;
        QPoint turned;
        QPoint waiting;
    };
    // A reversed angle must match its opposite: 0 reversed has the pixels of 180, and 270 reversed
    // those of 90. Pixel y grows towards the stage's upper edge, where angle 0 starts, so its
    // turned pixel is the one at y = 30.
    const Case cases[] = {
        {0, false, {40, 30}, {40, 6}},   {0, true, {40, 6}, {40, 30}},     {180, false, {40, 6}, {40, 30}},
        {90, false, {10, 20}, {50, 20}}, {270, false, {50, 20}, {10, 20}}, {270, true, {10, 20}, {50, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << (c.reversed ? ", reversed" : ""));
        // At softness 100 the time 0.5 falls exactly between the second stripe's end and the
        // third's start, so both probes read flat, unshaded stripes.
        const QImage frame = render(blinds(c.angle, 4, 100), 0.5, c.reversed);
        EXPECT_TRUE(pixelNear(frame, c.turned.x(), c.turned.y(), incomingColor));
        EXPECT_TRUE(pixelNear(frame, c.waiting.x(), c.waiting.y(), outgoingColor));
    }
    // Mid-turn, the stripes narrow towards edge-on and darken (or light up) as their angle gives.
    expectMatchesReference(render(blinds(0, 6, 50), 0.4), QStringLiteral("blinds-0-mid"), 6, 12);
    expectMatchesReference(render(blinds(0, 6, 50), 0.4, true), QStringLiteral("blinds-0-mid-reversed"), 6, 12);
    // Without softness the four stripes stand together at 0.25 * -180 = -45 degrees, and the 0.2
    // shade of this direction gives 1 - 0.8 * 0.354 = 0.72 of the colour.
    expectMatchesReference(render(blinds(90, 4, 0), 0.25), QStringLiteral("blinds-90-quarter"), 6, 12);
}

} // namespace
