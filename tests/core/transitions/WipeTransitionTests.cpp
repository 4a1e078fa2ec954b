/*
 * Checks the linear, angular and circular wipes and the broken tube in two ways. The tests up to
 * the last load a renderer for a 1920 x 1080 stage, ask it for the uniform record at a fraction of
 * the transition, and compare the fields with values worked out by hand; nothing is drawn for
 * them. The last test renders real frames of 64 x 36 and reads the pixels on both sides of a hard
 * edge. Reversal is set once, after loading, and the records and matrices are read afterwards, so
 * each renderer stands for one direction of play.
 */
#include "TransitionTestSupport.h"

#include "transitions/SVMetalTransitionRendererBrokenTube.h"
#include "transitions/SVMetalTransitionRendererWipeAngular.h"
#include "transitions/SVMetalTransitionRendererWipeCircular.h"
#include "transitions/SVMetalTransitionRendererWipeLinear.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace transitiontest;
using T = SVTransitionType;

// The angle is in degrees and the softness in percent. Direction 1 opens the circle or sweeps from
// straight down towards +x, and 0 does the opposite.
SVTransitionObject::Values wipe(T::Value type, double angle, double softness, qint64 direction = 1)
{
    auto values = transition(type);
    values.angle = angle;
    values.softness = softness;
    values.direction = direction;
    return values;
}

TEST(LinearWipe, TheEdgeBandCrossesTheStageAlongTheTurnedAxis)
{
    // The stage's extent along the turned axis is E = 1920 |sin| + 1080 |cos| of the angle. The
    // band starts at ymin = -E / 2, its feather is softness percent of E, and it travels E plus
    // two feathers. At angle 0 and softness 10 that gives -540, 108 and 1080 + 216 = 1296.
    struct Case {
        double angle;
        double softness;
        float ymin;
        float feather;
        float distance;
    };
    // E at 45 degrees, about 2121.3.
    const float diagonal = float((1920 + 1080) / std::numbers::sqrt2);
    for (const Case &c :
         {Case{0, 10, -540, 108, 1296}, Case{45, 0, -diagonal / 2, 0, diagonal}, Case{90, 50, -960, 960, 3840}}) {
        const auto renderer =
            loadedRenderer<SVMetalTransitionRendererWipeLinear>(wipe(T::linearWipe, c.angle, c.softness));
        EXPECT_NEAR(renderer->ymin(), c.ymin, 0.01) << c.angle;
        EXPECT_NEAR(renderer->feather(), c.feather, 0.01) << c.angle;
        EXPECT_NEAR(renderer->distance(), c.distance, 0.01) << c.angle;
    }
    const auto renderer = loadedRenderer<SVMetalTransitionRendererWipeLinear>(wipe(T::linearWipe, 0, 10));
    // The lower edge is ymin - feather + f * distance and the upper one lies a feather above it.
    // At 0.5 that is -540 - 108 + 648 = 0, and 108. At 0 the band ends just where the stage
    // begins, and at 1 it has passed the far edge at 540, so neither end shows a trace of the
    // feather.
    const std::tuple<double, float, float> bands[] = {{0.0, -648, -540}, {0.5, 0, 108}, {1.0, 648, 756}};
    for (const auto &[f, low, high] : bands) {
        const auto record = renderer->transitionUniforms(f);
        EXPECT_FLOAT_EQ(record.parameters.x, low) << f;
        EXPECT_FLOAT_EQ(record.parameters.y, high) << f;
    }
}

TEST(LinearWipe, ReversedTurnsTheStageHalfWayRoundForTheSameBand)
{
    const auto forwards = loadedRenderer<SVMetalTransitionRendererWipeLinear>(wipe(T::linearWipe, 30, 10));
    const auto backwards = loadedRenderer<SVMetalTransitionRendererWipeLinear>(wipe(T::linearWipe, 30, 10), true);
    // The band must not depend on reversal; only the matrix turns the picture.
    EXPECT_EQ(forwards->transitionUniforms(0.3).parameters, backwards->transitionUniforms(0.3).parameters);
    const SVFloat4x4 a = forwards->vertexUniforms().rotationMatrix;
    const SVFloat4x4 b = backwards->vertexUniforms().rotationMatrix;
    // Half a turn negates both axes, so the upper 2 x 2 part of the matrix changes sign. The
    // tolerance absorbs the rounding of sine and cosine.
    for (int column = 0; column < 2; ++column) {
        EXPECT_NEAR(a.columns[column].x, -b.columns[column].x, 1e-6);
        EXPECT_NEAR(a.columns[column].y, -b.columns[column].y, 1e-6);
    }
    // The mirror negates y before the turn: at angle 0 the turned y is -y.
    const SVFloat4x4 plain =
        loadedRenderer<SVMetalTransitionRendererWipeLinear>(wipe(T::linearWipe, 0, 0))->vertexUniforms().rotationMatrix;
    EXPECT_FLOAT_EQ(plain.columns[1].y, -1.0f);
    EXPECT_FLOAT_EQ(plain.columns[0].x, 1.0f);
}

TEST(AngularWipe, TheSweepTurnsOnceRoundAndPicksItsSectors)
{
    // The sweep starts at (0, -1) and for direction 1 points to (sin 2πf, -cos 2πf); direction 0
    // negates x. The selector depends on the direction and on whether more than half a turn is
    // done. Reversing swaps the directions at the same fraction, so direction 1 reversed matches
    // direction 0.
    struct Case {
        qint64 direction;
        bool reversed;
        double f;
        SVFloat2 sweep;
        std::array<float, 4> selector;
    };
    const Case cases[] = {
        {1, false, 0.25, {1, 0}, {0, 0, 1, -1}},
        {1, false, 0.5, {0, 1}, {0, 0, 1, -1}}, // exactly half a turn is not more than half
        {1, false, 0.75, {-1, 0}, {0, 1, 1, 0}},
        {0, false, 0.25, {-1, 0}, {1, -1, 0, 0}},
        {0, false, 0.75, {1, 0}, {1, 0, 0, 1}},
        {1, true, 0.25, {-1, 0}, {1, -1, 0, 0}},
        {0, true, 0.25, {1, 0}, {0, 0, 1, -1}},
    };
    for (const Case &c : cases) {
        auto values = wipe(T::angularWipe, 0, 0, c.direction);
        const auto renderer = loadedRenderer<SVMetalTransitionRendererWipeAngular>(values, c.reversed);
        const auto record = renderer->transitionUniforms(c.f);
        const std::string what =
            std::to_string(c.direction) + (c.reversed ? " reversed" : "") + " at " + std::to_string(c.f);
        EXPECT_EQ(record.referenceDirection, (SVFloat4{0, -1, 0, 0})) << what;
        EXPECT_NEAR(record.sweepDirection.x, c.sweep.x, 1e-6) << what;
        EXPECT_NEAR(record.sweepDirection.y, c.sweep.y, 1e-6) << what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(record.sectorSelector[i], c.selector[i]) << what << " selector " << i;
    }
}

TEST(CircularWipe, TheRimOpensToTheCornersOrClosesFromThem)
{
    // Half the stage's diagonal with the height as unit: the rim has to reach this radius to clear
    // the corners.
    const double R = std::sqrt(std::pow(16.0 / 9.0 * 0.5, 2) + 0.25);
    EXPECT_NEAR(R, 1.0198, 1e-4);
    // When opening, the outer radius is f * R * (1 + softness / 100) and the inner one lies R *
    // softness / 100 inside it. With softness 20 at 0.5 that is 0.6 R and 0.4 R. Closing without
    // softness runs from R down, hence 0.75 R at 0.25, with the other pair of sides; reversing it
    // opens again.
    struct Case {
        qint64 direction;
        bool reversed;
        double softness;
        double f;
        float inner;
        float outer;
        SVFloat2 sides;
    };
    const Case cases[] = {
        {1, false, 0, 1.0, float(R), float(R), {0, 1}},
        {1, false, 20, 0.5, float(R * 0.6 - R * 0.2), float(R * 0.6), {0, 1}},
        {0, false, 0, 0.25, float(R * 0.75), float(R * 0.75), {1, -1}},
        {0, true, 0, 0.25, float(R * 0.25), float(R * 0.25), {0, 1}},
        {1, false, 0, 0.0, 0, 0, {0, 1}},
    };
    for (const Case &c : cases) {
        const auto renderer = loadedRenderer<SVMetalTransitionRendererWipeCircular>(
            wipe(T::circularWipe, 0, c.softness, c.direction), c.reversed);
        const auto record = renderer->transitionUniforms(c.f);
        EXPECT_NEAR(record.parameters.x, c.inner, 1e-5) << c.direction << " " << c.f;
        EXPECT_NEAR(record.parameters.y, c.outer, 1e-5) << c.direction << " " << c.f;
        EXPECT_EQ(record.sideSelector, c.sides) << c.direction << " " << c.f;
        EXPECT_FLOAT_EQ(record.aspectRatio, 16.0f / 9.0f);
    }
}

TEST(BrokenTube, CollapsesIntoADotThenOpensTheIncomingPicture)
{
    const auto renderer = loadedRenderer<SVMetalTransitionRendererBrokenTube>(transition(T::brokenTube));
    // The collapse fills the first three quarters, and 0.75 itself already counts as the opening,
    // with both slides still at zero. The colour factor 16 is the one the collapse ends with, (4 -
    // 3 * 0)².
    auto record = renderer->transitionUniforms(0.75);
    EXPECT_FLOAT_EQ(record.outgoingAlpha, 0);
    EXPECT_FLOAT_EQ(record.incomingAlpha, 0);
    EXPECT_FLOAT_EQ(record.color.x, 16);
    EXPECT_EQ(record.brokenTubeCollapseFactors, (SVFloat4{0.5f, 0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(record.brokenTubeScale, 100.53096008f);

    record = renderer->transitionUniforms(1.0);
    EXPECT_FLOAT_EQ(record.outgoingAlpha, 0);
    EXPECT_FLOAT_EQ(record.incomingAlpha, 1);
    EXPECT_FLOAT_EQ(record.color.x, 1);
    EXPECT_EQ(record.brokenTubeCollapseFactors, (SVFloat4{0.5f, 0.5f, 1, 1}));

    // Collapsing: the picture flattens (g) between a = 0.6 and 0.7, then shrinks to a dot (h).
    const double a = 0.65;
    // The fraction 0.4875 lies at a = 0.65 of the collapse, halfway through the flattening, so g =
    // 1 - 0.05 / 0.1 = 0.5 and the colour factor is 2.5² = 6.25.
    record = renderer->transitionUniforms(a * 0.75);
    const double g = 0.5;
    EXPECT_FLOAT_EQ(record.outgoingAlpha, 1);
    EXPECT_NEAR(record.brokenTubeCollapseFactors.w, g, 1e-6);
    EXPECT_NEAR(record.brokenTubeCollapseFactors.z, 1, 1e-6);
    EXPECT_NEAR(record.color.x, (4 - 3 * g) * (4 - 3 * g), 1e-5);
    EXPECT_NEAR(record.brokenTubeWobble.y, 0.02 * a * std::sin(24 * a), 1e-6);
    EXPECT_FLOAT_EQ(record.brokenTubeWobble.z, float(32 * std::numbers::pi));
    EXPECT_NEAR(record.brokenTubeCollapse[1], 0.33 * std::pow(1 - g, 6), 1e-6);
    EXPECT_NEAR(record.brokenTubeCollapseValue, 8 * a * (1 - g), 1e-5);
    // The dot keeps 0.002 of the stage width in both directions.
    record = renderer->transitionUniforms(0.74);
    // Factors are relative to each axis, so the height's is larger by the aspect ratio: 0.002 *
    // 1920 and 0.003556 * 1080 both give 3.84 units, a round dot.
    EXPECT_NEAR(record.brokenTubeCollapseFactors.w, 16.0 / 9.0 * 0.002, 1e-6);
    EXPECT_NEAR(record.brokenTubeCollapseFactors.z, 0.002, 1e-6);
}

// Through the transition each frame's variant leaves out only what its record makes nothing of.
TEST(BrokenTube, EachFrameLeavesOutOnlyWhatItsRecordMakesNothingOf)
{
    using Variant = SVMetalTransitionRendererBrokenTube::Variant;
    const auto renderer = loadedRenderer<SVMetalTransitionRendererBrokenTube>(transition(T::brokenTube));
    // The flattening begins at a = 0.6, which is fraction 0.45, so 0.37 has wobble without glow
    // and 0.5 has both.
    struct Case {
        double f;
        Variant::Slides slides;
        bool wobble;
        bool glow;
    };
    const Case cases[] = {
        {0.0, Variant::onlyOutgoing, false, false}, // nothing moves yet
        {0.37, Variant::onlyOutgoing, true, false}, // the wobble, before the picture flattens
        {0.5, Variant::onlyOutgoing, true, true},   // flattening: the line glows
        {0.73, Variant::onlyOutgoing, true, true},  // fading out: the incoming slide has not begun
        {0.75, Variant::onlyIncoming, false, false}, {0.9, Variant::onlyIncoming, false, false},
        {1.0, Variant::onlyIncoming, false, false},
    };
    for (const Case &c : cases) {
        const auto record = renderer->transitionUniforms(c.f);
        const Variant variant = Variant::of(record);
        EXPECT_EQ(variant.slides, c.slides) << c.f;
        EXPECT_EQ(variant.wobble, c.wobble) << c.f;
        EXPECT_EQ(variant.glow, c.glow) << c.f;
        // What is left out weighs exactly nothing.
        if (variant.slides == Variant::onlyOutgoing) {
            // Compared exactly, since a slide left out with even a tiny weight would change the
            // picture.
            EXPECT_EQ(record.incomingAlpha, 0.0f) << c.f;
        }
        if (variant.slides == Variant::onlyIncoming) {
            EXPECT_EQ(record.outgoingAlpha, 0.0f) << c.f;
        }
        if (!variant.glow) {
            // The product is tested because one zero factor is enough to remove the glow.
            EXPECT_EQ(record.brokenTubeCollapseValue * record.brokenTubeCollapse[1], 0.0f) << c.f;
        }
    }
}

using WipeGpuTest = TransitionGpuTest;

TEST_F(WipeGpuTest, AHardLinearEdgeStandsWhereTheBandSays)
{
    // Angle 0 at a quarter: the edge at turned y -9, so stage y above 9 (rows from 27) shows the incoming
    // slide; reversed, the same edge comes from the other side (rows below 9).
    const QImage forwards = render(wipe(T::linearWipe, 0, 0), 0.25);
    // Pixel centres decide: row 27 lies at stage y 27.5 - 18 = 9.5, beyond the edge at 9, and row
    // 26 at 8.5, before it. Column 40 is clear of the corner mark, which covers columns 0 to 15.
    EXPECT_TRUE(pixelNear(forwards, 40, 27, incomingColor));
    EXPECT_TRUE(pixelNear(forwards, 40, 26, outgoingColor));
    const QImage backwards = render(wipe(T::linearWipe, 0, 0), 0.25, true);
    EXPECT_TRUE(pixelNear(backwards, 40, 8, incomingColor));
    EXPECT_TRUE(pixelNear(backwards, 40, 9, outgoingColor));
}

} // namespace
