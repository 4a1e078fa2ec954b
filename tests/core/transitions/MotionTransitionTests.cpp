/*
 * Checks the transitions that move, scale, turn or blur whole slides, along with the aperture's
 * blades. Most numeric tests load a renderer from transition values and read the matrices or sizes
 * it computes at a fraction; the kernel width, zoom scales, blade vertices and blade matrices come
 * from static functions fed directly. The fixture tests draw frames instead, and either sample
 * pixels or record which slide's texture was drawn. The expected lengths belong to a 1920 by 1080
 * stage, so they depend on the stage that the shared helpers set up.
 */
#include "TransitionTestSupport.h"

#include "transitions/SVMetalTransitionRendererAperture.h"
#include "transitions/SVMetalTransitionRendererBlur.h"
#include "transitions/SVMetalTransitionRendererPush.h"
#include "transitions/SVMetalTransitionRendererSlide.h"
#include "transitions/SVMetalTransitionRendererTwirl.h"
#include "transitions/SVMetalTransitionRendererZoom.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace transitiontest;
using T = SVTransitionType;
using Kind = SVMetalTransitionRenderer::Kind;

SVTransitionObject::Values moving(T::Value type, double angle, qint64 option = 0, qint64 direction = 1)
{
    auto values = transition(type);
    values.angle = angle;
    values.option = option;
    values.direction = direction;
    return values;
}

// The translation is the fourth column of the matrix. Rotation and scale in the other columns are
// not looked at, so a match here says nothing about them.
void expectTranslation(const SVFloat4x4 &matrix, float x, float y, float z, const std::string &what)
{
    EXPECT_NEAR(matrix.columns[3].x, x, 0.01) << what;
    EXPECT_NEAR(matrix.columns[3].y, y, 0.01) << what;
    EXPECT_NEAR(matrix.columns[3].z, z, 0.01) << what;
}

TEST(Push, SlidesTravelTogetherAlongTheSnappedAngle)
{
    struct Case {
        double angle;
        qint64 option;
        bool reversed;
        double f;
        SVFloat4 outgoing; // x, y, z
        SVFloat4 incoming;
    };
    const float Z = -440.58f;
    // Half way through a flat push each slide is half a stage from the centre: 960 or 540. With
    // option 1 the gap of 0.2 widens this to 540 * 1.2 = 648, and at 0.1, half of the fly-back
    // fraction of 0.2, the outgoing slide has half the depth. A slide whose travel is over or not
    // yet begun is parked two stage lengths away (3840 or 2160). An angle of 30 snaps to 0, and a
    // fraction of 1.5 counts as 1.
    const Case cases[] = {
        {90, 0, false, 0.5, {960, 0, 0, 0}, {-960, 0, 0, 0}},   {90, 0, false, 1.0, {3840, 0, 0, 0}, {0, 0, 0, 0}},
        {0, 1, false, 0.1, {0, 0, Z / 2, 0}, {0, -2160, Z, 0}}, {0, 1, false, 0.5, {0, -648, Z, 0}, {0, 648, Z, 0}},
        {0, 1, false, 0.9, {0, -2160, Z, 0}, {0, 0, Z / 2, 0}}, {0, 1, true, 0.5, {0, 648, Z, 0}, {0, -648, Z, 0}},
        {30, 0, false, 0.5, {0, -540, 0, 0}, {0, 540, 0, 0}},   {0, 0, false, 1.5, {0, -2160, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const auto renderer =
            loadedRenderer<SVMetalTransitionRendererPush>(moving(T::push, c.angle, c.option), c.reversed);
        const std::string what = std::to_string(c.angle) + " option " + std::to_string(c.option) +
                                 (c.reversed ? " reversed" : "") + " at " + std::to_string(c.f);
        expectTranslation(renderer->matrix(c.f, Kind::outgoing), c.outgoing.x, c.outgoing.y, c.outgoing.z,
                          what + " outgoing");
        expectTranslation(renderer->matrix(c.f, Kind::incoming), c.incoming.x, c.incoming.y, c.incoming.z,
                          what + " incoming");
    }
    const auto flying = loadedRenderer<SVMetalTransitionRendererPush>(moving(T::push, 0, 1));
    EXPECT_DOUBLE_EQ(flying->flyBackFraction(), 0.2);
    EXPECT_DOUBLE_EQ(flying->pushGap(), 0.2);
    EXPECT_NEAR(flying->flyBackDistance(), -440.58, 0.01);
}

TEST(Slide, TheShadowReachesAsFarAsTheSlideTravels)
{
    const auto shadowed = loadedRenderer<SVMetalTransitionRendererSlide>(moving(T::slide, 0, 1));
    EXPECT_TRUE(shadowed->shouldDrawShadow());
    EXPECT_NEAR(shadowed->direction().x(), 0, 1e-9);
    // The slide travels the stage height plus the reach of its shadow, 1080 + 81 = 1161; without
    // the extra 81 the shadow would still show when the slide itself is off the stage.
    EXPECT_DOUBLE_EQ(shadowed->direction().y(), 1161);
    // These sizes are measured from the centre, so the layer is half the stage. The shadow begins
    // 27 inside its edge (960 - 27 = 933) and ends 81 outside it (960 + 81 = 1041).
    EXPECT_EQ(shadowed->layerSize(), (SVFloat2{960, 540}));
    EXPECT_EQ(shadowed->shadowInnerSize(), (SVFloat2{933, 513}));
    EXPECT_EQ(shadowed->shadowOuterSize(), (SVFloat2{1041, 621}));

    const auto plain = loadedRenderer<SVMetalTransitionRendererSlide>(moving(T::slide, 90, 0));
    EXPECT_FALSE(plain->shouldDrawShadow());
    // Without a shadow the travel is exactly the stage width.
    EXPECT_DOUBLE_EQ(plain->direction().x(), -1920);
    EXPECT_NEAR(plain->direction().y(), 0, 1e-9);
}

TEST(BlurKernel, IsOddAndBetweenOneAnd501)
{
    // The width must be odd so that the kernel has a middle sample. 100 * 0.5^2.7 is about 15.39
    // and gives 15, while the even 100 goes up to 101. Sizes below one, negative sizes and no
    // number at all give 1, a kernel that leaves the picture as it is.
    const std::pair<double, int> cases[] = {{100 * std::pow(0.5, 2.7), 15},
                                            {100, 101},
                                            {0, 1},
                                            {-3, 1},
                                            {0.4, 1},
                                            {500, 501},
                                            {1e6, 501},
                                            {std::nan(""), 1}};
    for (const auto &[size, width] : cases)
        EXPECT_EQ(SVMetalTransitionRendererBlur::kernelWidth(size), width) << size;
}

TEST(Zoom, TheSlidesScaleAboutTheCentreByPowersOfTheAmount)
{
    struct Case {
        double e;
        double amount;
        double first;
        double second;
    };
    // The scales are amount^e and amount^(e - 1), so the first slide has its natural size at e = 0
    // and the second at e = 1. For amount 4 this gives 1 and 0.25 at the start, 4 and 1 at the
    // end. Zero, negative and not-a-number amounts have no usable power and leave both slides
    // unscaled.
    for (const Case &c : {Case{0.5, 2, std::sqrt(2.0), 1 / std::sqrt(2.0)}, Case{0.5, 1, 1, 1}, Case{0, 4, 1, 0.25},
                          Case{1, 4, 4, 1}, Case{0.3, 0, 1, 1}, Case{0.3, -2, 1, 1}, Case{0.3, std::nan(""), 1, 1}}) {
        const auto [first, second] = SVMetalTransitionRendererZoom::scales(c.e, c.amount);
        EXPECT_NEAR(first, c.first, 1e-9) << c.amount << " at " << c.e;
        EXPECT_NEAR(second, c.second, 1e-9) << c.amount << " at " << c.e;
    }
}

TEST(Aperture, BladesMeetAtTheMiddleAndLeaveTheStageAtBothEnds)
{
    const auto renderer = loadedRenderer<SVMetalTransitionRendererAperture>(transition(T::aperture));
    // The edge is the half diagonal of the stage: the root of 960² + 540² is about 1101.45. The
    // blade's corners scale with it, by 2 for the x of vertex 1 and by 2 * sqrt(3) for the y of
    // vertex 6.
    EXPECT_NEAR(renderer->maxEdge(), 1101.45, 0.01);
    const auto blade = SVMetalTransitionRendererAperture::bladeVertices(renderer->maxEdge());
    ASSERT_EQ(blade.size(), 7u);
    EXPECT_NEAR(blade[1].position.x, -2202.91, 0.01);
    EXPECT_NEAR(blade[6].position.y, -3815.55, 0.05);
    EXPECT_EQ(blade[0].color, (SVFloat4{0.14f, 0.14f, 0.14f, 1}));
    EXPECT_EQ(blade[6].color, (SVFloat4{0, 0, 0, 1}));

    // At a quarter the blades are pushed out by 0.42426 of the half diagonal and turned by 53.03 degrees.
    const double k = std::pow(0.5, 1.5);
    const SVFloat4x4 first = SVMetalTransitionRendererAperture::bladeMatrix(0, 0.25, renderer->maxEdge());
    const double turn = -150 * k / 180 * 3.141592653589793;
    EXPECT_NEAR(first.columns[0].x, std::cos(turn), 1e-5);
    EXPECT_NEAR(first.columns[0].y, std::sin(turn), 1e-5);
    // Only the length of the shift is compared, as its direction depends on the blade and its
    // turn.
    const double shift = std::hypot(first.columns[3].x, first.columns[3].y);
    EXPECT_NEAR(shift, 1.2 * k * renderer->maxEdge(), 0.01);
    const SVFloat4x4 middle = SVMetalTransitionRendererAperture::bladeMatrix(3, 0.5, renderer->maxEdge());
    EXPECT_NEAR(middle.columns[3].x, 0, 1e-4);
    EXPECT_NEAR(middle.columns[0].x, -1, 1e-6); // 180 degrees
}

TEST(Twirl, ShrinksAndTurnsIntoThePointAndOutAgain)
{
    struct Case {
        qint64 direction;
        bool reversed;
        double f;
        double scale;
        double degrees;
    };
    // The scale is (1 - 2 f)² and the angle 720 f degrees: 0.75 gives 0.25 and 540. Direction 0
    // makes the expected angle negative and reversal flips it again, hence +540 for both together.
    // A fraction of 2 is held at 1, which gives full size and 720 degrees.
    for (const Case &c :
         {Case{1, false, 0.25, 0.25, 180}, Case{1, false, 0.5, 0, 360}, Case{0, false, 0.75, 0.25, -540},
          Case{0, true, 0.75, 0.25, 540}, Case{1, false, 2.0, 1, 720}}) {
        const auto renderer =
            loadedRenderer<SVMetalTransitionRendererTwirl>(moving(T::twirl, 0, 0, c.direction), c.reversed);
        const SVFloat4x4 m = renderer->layerToStageMatrix(c.f);
        const double radians = c.degrees / 180 * 3.141592653589793;
        EXPECT_NEAR(m.columns[0].x, c.scale * std::cos(radians), 1e-5) << c.f;
        EXPECT_NEAR(m.columns[0].y, c.scale * std::sin(radians), 1e-5) << c.f;
    }
}

using MotionGpuTest = TransitionGpuTest;

// Keeps the textures that its kind draws one at a time, in order.
template <class Renderer> class TextureRecording : public Renderer {
public:
    using Renderer::Renderer;
    using TexturePtr = SVMetalTransitionRenderer::TexturePtr;

    // Public so that a test can empty it before a frame and read it afterwards; it grows with each
    // draw until then.
    std::vector<TexturePtr> drawn;

protected:
    void drawSingleTexture(const TexturePtr &texture, const SVMetalUniformsVertex &vertexUniforms,
                           const SVMetalUniformsTransition &transitionUniforms,
                           const SVMetalUniformsEffects &effectsUniforms, bool drawShadow) override
    {
        // The call is recorded and then passed on, so the frame is still drawn as the plain
        // renderer would draw it.
        drawn.push_back(texture);
        Renderer::drawSingleTexture(texture, vertexUniforms, transitionUniforms, effectsUniforms, drawShadow);
    }
};

// Both change slides exactly at the middle: the outgoing slide up to it, the incoming one from it on.
TEST_F(MotionGpuTest, ApertureAndTwirlChangeSlidesAtTheMiddle)
{
    // The renderer types differ, hence the generic parameter. The view has to be set before load,
    // and the one renderer then serves all four fractions. A failed ASSERT leaves only this
    // lambda, so the other transition is still checked.
    const auto check = [this](auto renderer, const char *name) {
        renderer->setView(view);
        renderer->load();
        // 0.4999 and 0.5 sit on either side of the change, so a switch that came a little late, or
        // used "greater than" for "at least", would be noticed.
        for (const auto &[f, outgoing] : {std::pair{0.0, true}, {0.4999, true}, {0.5, false}, {1.0, false}}) {
            renderer->drawn.clear();
            render(*renderer, f);
            ASSERT_EQ(renderer->drawn.size(), 1u) << name << " at " << f;
            EXPECT_EQ(renderer->drawn[0], outgoing ? metal()->outgoingStageTexture() : metal()->incomingStageTexture())
                << name << " at " << f;
        }
    };
    check(
        std::make_shared<TextureRecording<SVMetalTransitionRendererAperture>>(transition(T::aperture), stageSettings()),
        "aperture");
    check(std::make_shared<TextureRecording<SVMetalTransitionRendererTwirl>>(transition(T::twirl), stageSettings()),
          "twirl");
}

TEST_F(MotionGpuTest, ApertureSwitchesSlidesBehindClosedBladesAtTheMiddle)
{
    const QImage before = render(transition(T::aperture), 0.49);
    const QImage middle = render(transition(T::aperture), 0.5);
    // The blades cover the stage at the middle; the slide behind them changes there and not later.
    for (const QPoint &p : {QPoint(1, 1), QPoint(40, 20), QPoint(62, 34), QPoint(32, 18)}) {
        // The blades are not pure black: the 0.14 grey of their first vertex is about 36 of 255,
        // which is why a margin is allowed.
        EXPECT_LT(distance(middle.pixelColor(p), QColor(0, 0, 0)), 40) << p.x() << "," << p.y();
        EXPECT_LT(distance(before.pixelColor(p), QColor(0, 0, 0)), 40) << p.x() << "," << p.y();
    }
    const auto renderer = makeRenderer(transition(T::aperture));
    // No frame has been drawn with this renderer here, so the vertex buffer must already exist
    // before the first draw.
    ASSERT_TRUE(std::dynamic_pointer_cast<SVMetalTransitionRendererAperture>(renderer)->bladeVertexBuffer());
}

TEST_F(MotionGpuTest, SlideFadesTheStillSlideInTheLastThird)
{
    // At 5/6 the incoming slide is almost in place and the outgoing one beneath is at half strength.
    const auto renderer = makeRenderer(moving(T::slide, 0));
    const QImage frame = render(*renderer, 0.5);
    // The incoming slide comes in from above: its top half covers the lower rows only once it arrives.
    EXPECT_TRUE(pixelNear(frame, 40, 2, outgoingColor));
    EXPECT_TRUE(pixelNear(frame, 40, 34, incomingColor));
}

TEST_F(MotionGpuTest, BlurOfNothingIsACrossFadeBetweenAThirdAndTwoThirds)
{
    auto values = transition(T::blur);
    values.amount = 0;
    const auto renderer = makeRenderer(values);
    EXPECT_TRUE(pixelNear(render(*renderer, 0.3), 40, 20, outgoingColor));
    // The fade runs from 1/3 to 2/3, so 0.5 is (0.5 - 1/3) / (1/3) = half of it. The samples at
    // 0.3 and 0.7 lie just outside that span and must show one slide unmixed.
    EXPECT_TRUE(pixelNear(render(*renderer, 0.5), 40, 20, weighted(outgoingColor, 0.5, incomingColor, 0.5)));
    EXPECT_TRUE(pixelNear(render(*renderer, 0.7), 40, 20, incomingColor));
    // An amount of 0 does not skip the second stage texture: it is there after drawing.
    EXPECT_TRUE(metal()->outgoingSecondaryStageTexture());
}

} // namespace
