/*
 * Checks the weights, colour and parameters that a shader transition works out for a fraction, and
 * the pixels that come of them. The plain tests ask a renderer for its record through uniformsOf,
 * or call a static function of a renderer class, and compare numbers. The fixture tests draw with
 * render, or take a renderer from makeRenderer where one must be kept between frames, and sample
 * chosen pixels. A wrong weight thus shows up in the first group, a record that is drawn wrongly
 * in the second.
 */
#include "TransitionTestSupport.h"

#include "transitions/SVMetalTransitionRendererPixelate.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace transitiontest;
using T = SVTransitionType;

// Makes a new renderer for each call, so no state passes from one case to the next. It is given
// values and settings but no view here; the pixelate test, which measures against a stage texture,
// goes through the fixture instead.
SVMetalUniformsTransition uniformsOf(const SVTransitionObject::Values &values, double f,
                                     const SVSettings::Values &settings = stageSettings())
{
    return SVMetalTransitionRenderer::make(values, settings)->transitionUniforms(f);
}

// Leaving out the colour matters for option 1000: with a null colour the record holds solid white,
// {1, 1, 1, 1} at 0.25, instead of a colour whose alpha follows the fraction.
SVTransitionObject::Values fade(qint64 option, std::shared_ptr<SVColor> color = nullptr)
{
    auto values = transition(T::fade);
    values.option = option;
    values.color = std::move(color);
    return values;
}

struct WeightCase {
    SVTransitionObject::Values values;
    double f;
    float outgoing;
    float incoming;
    SVFloat4 color;
    SVFloat4 parameters;
};

// Dissolve clamps its fraction, so -0.2 weighs as 0 and 1.3 as 1. Cut gives the incoming slide
// full weight even at 0. A fade through a colour and a flash away from its middle show one slide
// at a time.
TEST(ShaderTransitionUniforms, WeightsColoursAndParametersFollowTheFraction)
{
    const SVFloat4 white{1, 1, 1, 1};
    const SVFloat4 ones{1, 1, 1, 1};
    const auto orange = std::make_shared<SVColor>(SVColor::Values{1.0, 0.5, 0.25, 1.0});
    // A fade with option 1, 2 or a given colour keeps the slide at full weight and puts the
    // strength in the colour's alpha, which peaks half way: 0.25 and 0.75 give 0.5, 0.5 gives 1.
    // Option 0 has alpha 0 and scales the slide itself, 1 - 2 * 0.25 = 0.5. Flash carries 1 - 4f(1
    // - f) in x and 1.7 times that in y: at 0.3 these are 0.16 and 0.272, at 0.5 both are 0.
    const WeightCase cases[] = {
        {transition(T::cut), 0.0, 0, 1, white, ones},
        {transition(T::cut), 0.7, 0, 1, white, ones},
        {transition(T::dissolve), -0.2, 1, 0, white, ones},
        {transition(T::dissolve), 0.25, 0.75f, 0.25f, white, ones},
        {transition(T::dissolve), 1.3, 0, 1, white, ones},
        {fade(1), 0.25, 1, 0, {0, 0, 0, 0.5f}, ones},
        {fade(1), 0.5, 0, 1, {0, 0, 0, 1}, ones},
        {fade(1), 1.0, 0, 1, {0, 0, 0, 0}, ones},
        {fade(2), 0.75, 0, 1, {1, 1, 1, 0.5f}, ones},
        {fade(1000, orange), 0.25, 1, 0, {1, 0.5f, 0.25f, 0.5f}, ones},
        {fade(1000), 0.25, 1, 0, {1, 1, 1, 1}, ones},
        {fade(0), 0.25, 0.5f, 0, {0, 0, 0, 0}, ones},
        {fade(0), 0.75, 0, 0.5f, {0, 0, 0, 0}, ones},
        {transition(T::flash), 0.5, 0.5f, 0.5f, white, {0, 0, 0, 0}},
        {transition(T::flash), 0.0, 1, 0, white, {1, 1.7f, 0, 0}},
        {transition(T::flash), 1.0, 0, 1, white, {1, 1.7f, 0, 0}},
        {transition(T::flash), 0.3, 1, 0, white, {float(1 - 4 * 0.3 * 0.7), float(1.7 * (1 - 4 * 0.3 * 0.7)), 0, 0}},
    };
    for (const WeightCase &c : cases) {
        const auto record = uniformsOf(c.values, c.f);
        const std::string what = c.values.type.name().toStdString() + " option " + std::to_string(c.values.option) +
                                 " at " + std::to_string(c.f);
        EXPECT_FLOAT_EQ(record.outgoingAlpha, c.outgoing) << what;
        EXPECT_FLOAT_EQ(record.incomingAlpha, c.incoming) << what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR((&record.color.x)[i], (&c.color.x)[i], 1e-6) << what << " colour " << i;
            EXPECT_NEAR((&record.parameters.x)[i], (&c.parameters.x)[i], 1e-6) << what << " parameter " << i;
        }
    }
}

// The exponent moves with the distance from the nearer end. An amount of 64 is 2 to the 6th; at
// 0.25, half way to the middle, 3 of the 6 doublings are done and the block is 8.
TEST(ShaderTransitionUniforms, PixelateBlocksDoubleInWholeStepsTowardsTheMiddle)
{
    struct Case {
        double amount;
        double f;
        double size;
    };
    // An amount of 48 is no power of two and comes out as 64. Amounts below 1 and NaN give blocks
    // of 1, so a size of zero or NaN does not get as far as the record.
    for (const Case &c : {Case{64, 0.5, 64}, Case{64, 0.25, 8}, Case{64, 0.0, 1}, Case{64, 1.0, 1}, Case{48, 0.5, 64},
                          Case{0.5, 0.5, 1}, Case{0, 0.5, 1}, Case{std::nan(""), 0.5, 1}}) {
        EXPECT_EQ(SVMetalTransitionRendererPixelate::blockSize(c.f, c.amount), c.size) << c.amount << " at " << c.f;
    }
}

using ShaderTransitionGpuTest = TransitionGpuTest;

// The record holds the block as a share of the texture, with width and height divided separately
// so that blocks stay square on a stage that is not.
TEST_F(ShaderTransitionGpuTest, PixelateBlocksAreInUnitsOfTheIncomingStageTexture)
{
    auto values = transition(T::pixelate);
    values.amount = 64;
    const auto renderer = makeRenderer(values);
    auto record = renderer->transitionUniforms(0.5);
    EXPECT_FLOAT_EQ(record.parameters.x, 64.0f / stageWidth);
    EXPECT_FLOAT_EQ(record.parameters.y, 64.0f / stageHeight);
    // Half way the weights are square roots, so their squares, not the weights themselves, add up
    // to 1. At 0.25 the outgoing slide still has full weight.
    EXPECT_FLOAT_EQ(record.outgoingAlpha, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(record.incomingAlpha, std::sqrt(0.5f));
    record = renderer->transitionUniforms(0.25);
    EXPECT_FLOAT_EQ(record.parameters.x, 8.0f / stageWidth);
    EXPECT_FLOAT_EQ(record.outgoingAlpha, 1.0f);
    EXPECT_FLOAT_EQ(record.incomingAlpha, 0.0f);
}

TEST_F(ShaderTransitionGpuTest, DissolveBlendsBothSlidesByTheFraction)
{
    for (const double f : {0.0, 0.25, 0.5, 1.0}) {
        const QImage frame = render(transition(T::dissolve), f);
        EXPECT_TRUE(pixelNear(frame, 40, 20, weighted(outgoingColor, 1 - f, incomingColor, f))) << "f " << f;
        EXPECT_TRUE(pixelNear(frame, 2, 2, weighted(outgoingMark, 1 - f, incomingMark, f))) << "f " << f;
    }
}

// Frames without slide effects draw with the variant that leaves them out; a slide that has one still
// shows it, on the same renderer, frame after frame in either order.
TEST_F(ShaderTransitionGpuTest, aSlideEffectOnEitherSideStillShowsBesidePlainFrames)
{
    // The grey expected from the grayscale effect. The three factors add up to 1, so white stays
    // 255.
    const auto luma = [](const QColor &c) {
        const int y = int(std::lround(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()));
        return QColor(y, y, y);
    };
    SVSlideEffectValues gray;
    gray.grayscale.enabled = true;
    // At fraction 1 these three types show the incoming slide alone, so the pixel is either its
    // plain colour or its grey.
    for (const SVTransitionType type : {T::dissolve, T::cut, T::flash}) {
        SCOPED_TRACE(testing::Message() << "type " << type.rawValue());
        const auto renderer = makeRenderer(transition(type));
        EXPECT_TRUE(pixelNear(render(*renderer, 1), 40, 20, incomingColor));
        renderer->setIncomingSlideEffectValues(gray);
        EXPECT_TRUE(pixelNear(render(*renderer, 1), 40, 20, luma(incomingColor)));
        // Empty values must bring back the plain colour: a choice of variant kept from the frame
        // before would leave the slide grey.
        renderer->setIncomingSlideEffectValues({});
        EXPECT_TRUE(pixelNear(render(*renderer, 1), 40, 20, incomingColor));
    }
    const auto dissolve = makeRenderer(transition(T::dissolve));
    dissolve->setOutgoingSlideEffectValues(gray);
    EXPECT_TRUE(pixelNear(render(*dissolve, 0), 40, 20, luma(outgoingColor)));
    // The effect applies before the blend and to its own side: half the grey of the outgoing slide
    // plus half the untouched incoming colour.
    EXPECT_TRUE(pixelNear(render(*dissolve, 0.5), 40, 20, weighted(luma(outgoingColor), 0.5, incomingColor, 0.5)));
}

TEST(ShaderTransitionUniforms, anyOfTheSlideEffectsKeepsTheirCodeInTheDraw)
{
    // A pointer to member lets one loop switch on a single flag at a time, so a flag that
    // hasSlideEffects overlooked would fail under its own name.
    struct Case {
        bool SVMetalUniformsEffects::*flag;
        const char *name;
    };
    const SVMetalUniformsEffects none(true);
    EXPECT_FALSE(SVMetalTransitionRenderer::hasSlideEffects(none));
    for (const Case &c :
         {Case{&SVMetalUniformsEffects::grayscaleEnabled, "grayscale"},
          Case{&SVMetalUniformsEffects::vignetteEnabled, "vignette"},
          Case{&SVMetalUniformsEffects::filmEnabled, "film"}, Case{&SVMetalUniformsEffects::videoEnabled, "video"}}) {
        SVMetalUniformsEffects record(true);
        record.*c.flag = true;
        EXPECT_TRUE(SVMetalTransitionRenderer::hasSlideEffects(record)) << c.name;
    }
}

TEST_F(ShaderTransitionGpuTest, CutFadeAndFlashShowTheirColoursAtChosenPixels)
{
    struct Case {
        SVTransitionObject::Values values;
        double f;
        QColor expected;
    };
    // Fades 0 and 1 expect the same pixel at 0.25 by different routes: option 1 lays black at half
    // strength over the full slide, option 0 draws the slide at half weight. Flash is white at 0.5
    // although its record has the two slides at 0.5 each and parameters of 0.
    const Case cases[] = {
        {transition(T::cut), 0.0, incomingColor},
        {transition(T::cut), 0.5, incomingColor},
        {fade(1), 0.25, weighted(outgoingColor, 0.5, Qt::black, 0.5)},
        {fade(1), 0.5, Qt::black},
        {fade(2), 0.5, Qt::white},
        {fade(2), 0.75, weighted(incomingColor, 0.5, Qt::white, 0.5)},
        {fade(0), 0.25, weighted(outgoingColor, 0.5, Qt::black, 0.5)},
        {fade(0), 0.5, Qt::black},
        {fade(0), 0.75, weighted(incomingColor, 0.5, Qt::black, 0.5)},
        {transition(T::flash), 0.5, Qt::white},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(pixelNear(render(c.values, c.f), 40, 20, c.expected))
            << c.values.type.name().toStdString() << " option " << c.values.option << " at " << c.f;
}

} // namespace
