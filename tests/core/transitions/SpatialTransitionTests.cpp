/*
 * Runs the same checks over the transitions that place the slides in space, whatever their own
 * geometry. At the two ends a frame must show one slide unmoved, which gives pixels that can be
 * expected for each type without knowing its path. The remaining tests cover what the types share:
 * effects per slide, the need for both stage textures, and the pipelines kept for each side.
 */
#include "SpatialTransitionTestSupport.h"
#include "transitions/SVMetalTransitionRendererSpatial.h"

#include <set>

namespace {

using namespace transitiontest;

using SpatialTransitionGpuTest = TransitionGpuTest;

// A type listed here goes through the tests for the ends, the slide effects and the missing
// texture; its resting slide must therefore cover the sampled pixels at 0 and 1.
const SVTransitionType spatialKinds[] = {
    SVTransitionType::cube,         SVTransitionType::topple,  SVTransitionType::blinds, SVTransitionType::barnDoor,
    SVTransitionType::thumbThrough, SVTransitionType::shuffle, SVTransitionType::flip,   SVTransitionType::pageCurl};

// -0.5 must look like 0 and 1.5 like 1. Without the clamp a slide would travel on past its resting
// place.
TEST_F(SpatialTransitionGpuTest, fractionsBeyondTheEndsDrawAsTheNearestEnd)
{
    for (const SVTransitionType type : spatialKinds) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type.rawValue() << (reversed ? ", reversed" : ""));
            const auto values = transition(type);
            const QImage before = render(values, -0.5, reversed);
            EXPECT_TRUE(pixelNear(before, 40, 20, outgoingColor));
            EXPECT_TRUE(pixelNear(before, 8, 4, outgoingMark));
            const QImage after = render(values, 1.5, reversed);
            EXPECT_TRUE(pixelNear(after, 40, 20, incomingColor));
            EXPECT_TRUE(pixelNear(after, 2, 2, incomingMark));
        }
    }
}

TEST_F(SpatialTransitionGpuTest, eachSlideIsDrawnWithItsOwnSlideEffects)
{
    const auto luma = [](const QColor &c) {
        const int y = int(std::lround(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()));
        return QColor(y, y, y);
    };
    SVSlideEffectValues gray;
    gray.grayscale.enabled = true;
    for (const SVTransitionType type : spatialKinds) {
        SCOPED_TRACE(testing::Message() << "type " << type.rawValue());
        // A fresh renderer for each side, so the grey set for one slide cannot carry over to the
        // other. The frame at the opposite end shows that the second slide keeps its colours.
        const auto outgoingGray = makeRenderer(transition(type));
        outgoingGray->setOutgoingSlideEffectValues(gray);
        EXPECT_TRUE(pixelNear(render(*outgoingGray, 0), 40, 20, luma(outgoingColor)));
        EXPECT_TRUE(pixelNear(render(*outgoingGray, 1), 40, 20, incomingColor));
        const auto incomingGray = makeRenderer(transition(type));
        incomingGray->setIncomingSlideEffectValues(gray);
        EXPECT_TRUE(pixelNear(render(*incomingGray, 0), 40, 20, outgoingColor));
        EXPECT_TRUE(pixelNear(render(*incomingGray, 1), 40, 20, luma(incomingColor)));
    }
}

TEST_F(SpatialTransitionGpuTest, withoutBothStageTexturesAFrameDrawsNothing)
{
    // The outgoing texture stays set. Half way it could still be drawn alone, yet the frame must
    // keep its clear colour.
    metal()->setIncomingStageTexture(nullptr);
    for (const SVTransitionType type : spatialKinds) {
        SCOPED_TRACE(testing::Message() << "type " << type.rawValue());
        EXPECT_TRUE(pixelNear(render(transition(type), 0.5), 40, 20, frameClear));
    }
}

TEST_F(SpatialTransitionGpuTest, theSidePipelinesAreBuiltForTheViewsContext)
{
    const auto renderer =
        std::dynamic_pointer_cast<SVMetalTransitionRendererSpatial>(makeRenderer(transition(SVTransitionType::cube)));
    // A failed cast gives null, and the assertion ends the test before the pointer is used.
    ASSERT_TRUE(renderer);
    using Kind = SVMetalTransitionRenderer::Kind;
    // The set drops repeats, so a pipeline shared by two combinations of side and shadow would
    // leave fewer than four.
    std::set<SVMetalTransitionRenderer::RenderPipelinePtr> pipelines;
    for (const Kind kind : {Kind::outgoing, Kind::incoming}) {
        for (const bool shadow : {false, true}) {
            const auto pipeline = renderer->sidePipeline(kind, shadow);
            ASSERT_TRUE(pipeline);
            pipelines.insert(pipeline);
            EXPECT_EQ(renderer->sidePipeline(kind, shadow), pipeline) << "kept while the context lives";
        }
    }
    EXPECT_EQ(pipelines.size(), 4u) << "a variant of its own for each side, with and without shadow";
    // Taking the view away must also withdraw pipelines that were already built: this combination
    // was returned a moment ago and now gives null.
    renderer->setView(nullptr);
    EXPECT_FALSE(renderer->sidePipeline(Kind::outgoing, false));
}

} // namespace
