/*
 * Checks the page curl from its shader record to the finished frame. fill writes the curl line,
 * angle, shadow and backside colour for a fraction into a base record; bands then cuts the stage
 * along that line into triangles ahead of the roll, over it and behind it. The geometry test
 * repeats the distance measure for each corner, so bands and record have to agree on the line and
 * the radius. The rendered tests show the result at the ends, where one slide fills the samples,
 * and on the way.
 */
#include "SpatialTransitionTestSupport.h"
#include "transitions/SVMetalTransitionRendererPageCurl.h"
#include "transitions/SVPageCurlTransitionUniforms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// The tolerance is absolute and applies to each component alone.
void expectNear(const SVFloat4 &actual, const SVFloat4 &expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

} // namespace

TEST(PageCurlTransition, theCurlLineCrossesTheStageInTheDirectionOfTheCurlAngle)
{
    const float a = 16.0f / 9.0f;
    struct Case {
        double fraction;
        float aspect;
        double curlAngle;
        SVFloat4 line;
        float angle;
    };
    // Recomputes how far the line stands from the stage centre. widthRatio is the extent that the
    // stage presents to the curl divided by its width: 1 at angle 90 and 1 / aspect at 180. For
    // the portrait case r is -0.48 + 0.35 * 0.5 = -0.305, which puts the line at 0.195 and not at
    // 0.02.
    const auto k = [](double fraction, float aspect, float widthRatio) {
        float r = 1.32f * float(fraction) - 0.48f;
        if (aspect < 1)
            r += 0.35f * (1 - aspect);
        return widthRatio * r * aspect;
    };
    // In a line, x and y are its direction of travel and z and w a point on it, with horizontal
    // lengths multiplied by the aspect ratio so that both axes use the stage height as unit. At
    // fraction 0 and angle 180 that point is 0.5 - 0.48 = 0.02 up the stage.
    const Case cases[] = {
        // Angle 180: the line runs across, the stage presents its height, so k = r.
        {0, a, 180, {0, -1, a / 2, 0.02f}, 0},
        {1, a, 180, {0, -1, a / 2, 0.5f + 0.84f}, 0},
        // Angle 90: the line runs up, the stage presents its width, so k = r a.
        {0.5, a, 90, {-1, 0, a / 2 + k(0.5, a, 1), 0.5f}, -3.1415925f / 2},
        // A portrait stage starts further in.
        {0, 0.5f, 180, {0, -1, 0.25f, 0.5f + k(0, 0.5f, 1 / 0.5f)}, 0},
    };
    for (const Case &c : cases) {
        const auto record = SVPageCurlTransitionUniforms::fill(SVMetalUniformsTransition(true), c.fraction, c.aspect,
                                                               c.curlAngle, 0, std::nullopt);
        expectNear(record.curlLine, c.line);
        EXPECT_FLOAT_EQ(record.curlAngle, c.angle);
        EXPECT_EQ(record.curlCenter, (SVFloat2{c.aspect / 2, 0.5f}));
        EXPECT_EQ(record.aspectRatio, c.aspect);
        // The record carries the plain fraction in incomingAlpha.
        EXPECT_EQ(record.incomingAlpha, float(c.fraction));
        EXPECT_EQ(record.curlParameter, 0.3f);
    }
}

TEST(PageCurlTransition, theThreeBandsCoverTheStageOnceEachOnItsSideOfTheRoll)
{
    struct Case {
        double fraction;
        float aspect;
        double curlAngle;
        std::array<bool, 3> drawn; // ahead of the line, over the cylinder, behind it
    };
    // In the first case corners run from 0.02 behind the line to 0.98 ahead of it. The roll is
    // 0.09 deep, so nothing reaches the band behind it and that band stays empty.
    const Case cases[] = {
        // At the start the line lies just inside the lower edge: nothing has rolled away yet.
        {0, 16.0f / 9.0f, 180, {true, true, false}},
        {0.5, 16.0f / 9.0f, 180, {true, true, true}},
        {0.5, 16.0f / 9.0f, 135, {true, true, true}},
        {0.37, 0.5f, 90, {true, true, true}},
        // At the end the page has rolled away beyond the stage.
        {1, 16.0f / 9.0f, 270, {false, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction << ", curl angle " << c.curlAngle);
        const auto record = SVPageCurlTransitionUniforms::fill(SVMetalUniformsTransition(true), c.fraction, c.aspect,
                                                               c.curlAngle, 1, std::nullopt);
        const float height = 1080;
        const float width = height * c.aspect;
        const auto bands = SVMetalTransitionRendererPageCurl::bands(record, width, height);
        // 0.3 * 0.3 = 0.09, in units of the stage height like the distances below.
        const float radius = record.curlParameter * 0.3f;
        double area = 0;
        for (std::size_t band = 0; band < 3; ++band) {
            // An empty band has a count of 0, and its loop below then does nothing.
            EXPECT_EQ(bands.count[band] > 0, c.drawn[band]) << "band " << band;
            EXPECT_EQ(bands.count[band] % 3, 0);
            for (int i = bands.first[band]; i < bands.first[band] + bands.count[band]; i += 3) {
                const SVVertex *t = &bands.vertices[std::size_t(i)];
                // Counter-clockwise, as back faces are culled.
                const double twice = (double(t[1].position.x) - t[0].position.x) * (t[2].position.y - t[0].position.y) -
                                     (double(t[2].position.x) - t[0].position.x) * (t[1].position.y - t[0].position.y);
                EXPECT_GE(twice, 0);
                area += twice / 2;
                // Every corner lies on the band's side of the roll, as the fragment function measures it.
                for (int k = 0; k < 3; ++k) {
                    // Signed distance from the line: positive on the part still flat, negative
                    // where the roll has passed. The texture x is multiplied by the aspect ratio
                    // first, because the line is stored in those units.
                    const float ahead = (t[k].texCoords.x * c.aspect - record.curlLine.z) * -record.curlLine.x +
                                        (t[k].texCoords.y - record.curlLine.w) * -record.curlLine.y;
                    if (band == 0) {
                        EXPECT_GT(ahead, 0);
                    } else if (band == 2) {
                        EXPECT_LT(ahead, -radius);
                    }
                    // Positions are centred on the stage while texture coordinates run from 0 to
                    // 1. If the two came apart where a triangle is cut, the picture would shift
                    // along the roll.
                    EXPECT_NEAR(t[k].position.x, (t[k].texCoords.x - 0.5f) * width, 1e-2f);
                    EXPECT_NEAR(t[k].position.y, (t[k].texCoords.y - 0.5f) * height, 1e-2f);
                }
            }
        }
        // A gap between bands would lower the sum and an overlap would raise it; the stage is 1080
        // high throughout, so an error of 1 is tiny.
        EXPECT_NEAR(area, double(width) * height, 1.0);
    }
}

TEST(PageCurlTransition, theShadowAndTheBacksideColourComeFromTheTransition)
{
    struct Case {
        double shadow;
        float shadowParameter;
        float shadowAlpha;
    };
    // The parameter is 0.15 + 0.15 s and the alpha 9 s: a shadow of 0.5 gives 0.225 and 4.5. The
    // alpha may exceed 1 and is expected unclamped.
    const Case cases[] = {{0, 0.15f, 0}, {0.5, 0.225f, 4.5f}, {1, 0.3f, 9}};
    for (const Case &c : cases) {
        const auto record = SVPageCurlTransitionUniforms::fill(SVMetalUniformsTransition(true), 0.3, 1.5f, 135,
                                                               c.shadow, SVColor::Values{1, 0, 0, 0.5});
        EXPECT_FLOAT_EQ(record.curlShadowParameter, c.shadowParameter);
        EXPECT_EQ(record.shadowColor, (SVFloat4{0, 0, 0, c.shadowAlpha}));
        EXPECT_EQ(record.color, (SVFloat4{1, 0, 0, 0.5f})) << "passed through as stored";
        EXPECT_EQ(record.outgoingAlpha, 0.0f) << "the base record's fields stay";
    }
    const auto noColour =
        SVPageCurlTransitionUniforms::fill(SVMetalUniformsTransition(true), 0.3, 1.5f, 135, 0, std::nullopt);
    // Without a backside colour the back of the page is opaque white.
    EXPECT_EQ(noColour.color, (SVFloat4{1, 1, 1, 1}));
}

TEST(PageCurlTransition, theRotatedStagePresentsTheWidthOfItsBounds)
{
    EXPECT_NEAR(SVPageCurlTransitionUniforms::rotatedBoundsWidth(2, 1, 0), 2, 1e-12);
    EXPECT_NEAR(SVPageCurlTransitionUniforms::rotatedBoundsWidth(2, 1, std::acos(-1.0) / 2), 1, 1e-12);
    // The width is w cos + h sin: at 45 degrees (2 + 1) * sqrt(0.5), about 2.12, which is more
    // than either side of the stage.
    EXPECT_NEAR(SVPageCurlTransitionUniforms::rotatedBoundsWidth(2, 1, std::acos(-1.0) / 4), 3 * std::sqrt(0.5), 1e-12);
}

namespace {

using namespace transitiontest;

using PageCurlTransitionGpuTest = TransitionGpuTest;

SVTransitionObject::Values pageCurl(double curlAngle, double shadow)
{
    SVTransitionObject::Values values = transition(SVTransitionType::pageCurl);
    values.pageCurlAngle = curlAngle;
    values.pageCurlShadow = shadow;
    // The backside colour differs from both slides, so a sample can tell the back of the page from
    // either of them.
    values.pageCurlBacksideColor = std::make_shared<SVColor>(0.2, 0.8, 0.4, 1.0);
    return values;
}

TEST_F(PageCurlTransitionGpuTest, thePageLiesFlatAtTheStartAndHasCurledAwayAtTheEnd)
{
    for (const double curlAngle : {90.0, 135.0, 180.0, 270.0}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "curl angle " << curlAngle << (reversed ? ", reversed" : ""));
            const QImage start = render(pageCurl(curlAngle, 1), 0, reversed);
            EXPECT_TRUE(pixelNear(start, 40, 20, outgoingColor));
            // The mark is read further in than at the end: at fraction 0 the curl line already
            // lies slightly inside the stage, so pixels right at the edge may belong to the roll.
            EXPECT_TRUE(pixelNear(start, 8, 4, outgoingMark));
            const QImage end = render(pageCurl(curlAngle, 1), 1, reversed);
            EXPECT_TRUE(pixelNear(end, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(end, 2, 2, incomingMark));
        }
    }
}

TEST_F(PageCurlTransitionGpuTest, halfWayThePageHasRolledUpFromItsEdgeAndShowsItsBack)
{
    // Curl angle 180 rolls the page up from its lower edge: the incoming slide below the roll, the page's
    // back folded over the top.
    const QImage half = render(pageCurl(180, 0), 0.5);
    // At 0.5 the line stands at 0.5 + 0.66 - 0.48 = 0.68 of the height. Row 5 is well behind it
    // and row 34 ahead of it, under the folded page.
    EXPECT_TRUE(pixelNear(half, 40, 5, incomingColor));
    // The back appears at nine tenths of its colour: 0.2, 0.8 and 0.4 times 255 are 51, 204 and
    // 102, and 0.9 of these rounds to 46, 184 and 92.
    EXPECT_TRUE(pixelNear(half, 40, 34, QColor(46, 184, 92)));
    expectMatchesReference(half, QStringLiteral("pagecurl-180-half"), 6, 8);
    expectMatchesReference(render(pageCurl(180, 1), 0.4), QStringLiteral("pagecurl-180-shadow"), 6, 8);
    expectMatchesReference(render(pageCurl(135, 0.5), 0.5), QStringLiteral("pagecurl-135-half"), 6, 8);
}

} // namespace
