/*
 * Checks what an SVMetalRenderer takes from its view, the render pipeline it builds, and the
 * queued work its destruction cancels. The first two tests use the GPU context of the StageGpuTest
 * fixture, while the last is a plain test that needs only the main dispatch queue. The view test
 * replaces and finally destroys the view under one living renderer, so its steps depend on their
 * order.
 */
#include "StageTestSupport.h"

#include "gpustage/SVMetalRenderer.h"
#include "gpustage/SVVertex.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/ShaderLibrary.h"
#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using stagetest::StageGpuTest;
using namespace std::chrono_literals;

// A stage view that offers no GPU context of its own.
class PlainView : public SVStageViewProtocol {
public:
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return nullptr; }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &) override {}
    bool isPaused() const override { return false; }
    void setPaused(bool) override {}
    bool renderOnMainThread() const override { return true; }
    void setRenderOnMainThread(bool) override {}
};

SVSettings::Values stage1080()
{
    SVSettings::Values settings;
    settings.width = 1920;
    settings.height = 1080;
    return settings;
}

TEST_F(StageGpuTest, theContextIsTheViewsAndIsLookedUpAtEveryCall)
{
    // With no view set, the renderer falls back on fixed values: scale 2, the projection of a 3840
    // x 2160 stage and an identity stage matrix.
    SVMetalRenderer renderer;
    EXPECT_FALSE(renderer.context());
    EXPECT_FALSE(renderer.renderCommandEncoder());
    EXPECT_EQ(renderer.scaleFactor(), 2.0f);
    EXPECT_EQ(renderer.projectionMatrix(), SVMetalRenderer::projectionMatrix(QSizeF(3840, 2160)));
    EXPECT_EQ(renderer.stageToViewMatrix(stage1080()), SVFloat4x4::identity());

    const auto plain = std::make_shared<PlainView>();
    renderer.setView(plain);
    EXPECT_FALSE(renderer.context()) << "a view without a GPU context";

    auto view = std::make_shared<GpuStageView>(context, QSize(200, 100));
    renderer.setView(view);
    const auto metal = view->context();
    EXPECT_EQ(renderer.context(), metal);
    // The context is changed after setView(), so a renderer that copied these values when the view
    // was set would fail here.
    metal->setContentScaleFactor(1.5f);
    EXPECT_EQ(renderer.scaleFactor(), 1.5f);
    // The height of 112 differs from the view's 100 on purpose: the projection must follow the
    // intermediate textures, the stage matrix below the view's own size.
    metal->updateIntermediateTextures(QSizeF(200, 112));
    EXPECT_EQ(renderer.projectionMatrix(), SVMetalRenderer::projectionMatrix(QSizeF(200, 112)));
    EXPECT_EQ(
        renderer.stageToViewMatrix(stage1080(), 8.0f, true),
        SVMetalRenderer::stageToViewMatrix(stage1080(), QSizeF(200, 100), 1.0, 8.0f, SVRenderMode::letterbox, true));
    const auto encoder = std::make_shared<platform::gpu::RenderCommandEncoder>(
        platform::gpu::RenderPassDescriptor{metal->outgoingStageTexture(), {0, 0, 0, 0}});
    metal->setRenderCommandEncoder(encoder);
    EXPECT_EQ(renderer.renderCommandEncoder(), encoder);

    // The local `metal` still holds the context, so the null result comes from the view's end: the
    // renderer must not keep its view alive.
    view.reset();
    EXPECT_FALSE(renderer.context()) << "the view has gone, and its context with it";
    EXPECT_FALSE(renderer.renderCommandEncoder());
}

TEST_F(StageGpuTest, aRenderPipelineReadsTheVertexLayoutAndBlendsAsAsked)
{
    platform::gpu::ShaderLibrary library;
    using Op = SVMetalRenderer::BlendOperation;
    using F = SVMetalRenderer::BlendFactor;
    // The colour and alpha halves get different operations and four different factors, so that
    // swapping any two shows in the comparison below.
    const auto pipeline = SVMetalRenderer::buildRenderPipeline(
        *context, platform::gpu::PixelFormat::bgra8, library, "vertexGeneric", "fragmentBasic", Op::subtract,
        F::sourceAlpha, F::one, Op::max, F::zero, F::destinationAlpha);
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->label, "Render pipeline vertexGeneric + fragmentBasic");
    const platform::gpu::BlendState blend{true,    Op::subtract, F::sourceAlpha,     F::one,
                                          Op::max, F::zero,      F::destinationAlpha};
    EXPECT_EQ(pipeline->blend, blend);
    const auto &descriptor = pipeline->vertexDescriptor;
    // An assertion, because the loop below indexes three attributes without checking the size
    // again.
    ASSERT_EQ(descriptor.attributes.size(), 3u);
    EXPECT_EQ(descriptor.strides, std::vector<std::size_t>{32});
    // Pairs of shader location and byte offset. Location 2 is absent, and the last attribute
    // starts at byte 16 of the 32-byte stride.
    const std::pair<GLuint, std::size_t> expected[] = {{0, 0}, {1, 8}, {3, 16}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(descriptor.attributes[i].location, expected[i].first);
        EXPECT_EQ(descriptor.attributes[i].offset, expected[i].second);
        EXPECT_EQ(descriptor.attributes[i].bufferIndex, 0u);
    }
    const GLuint block = glGetUniformBlockIndex(pipeline->program->id(), "VertexUniforms");
    // Stays -1 if the block is not found, since a failed GL query writes nothing, and the
    // comparison then fails.
    GLint binding = -1;
    glGetActiveUniformBlockiv(pipeline->program->id(), block, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, GLint(platform::gpu::RenderCommandEncoder::vertexBytesBinding(1)))
        << "the vertex record is vertex bytes 1";

    // An unknown function name must throw; it does not come back as a null pipeline.
    EXPECT_THROW(SVMetalRenderer::buildRenderPipeline(*context, platform::gpu::PixelFormat::bgra8, library,
                                                      "vertexGeneric", "noSuchFragment"),
                 platform::gpu::GpuError);
}

TEST(RendererBase, goingAwayDropsTheWorkCoalescedUnderItsIdentifier)
{
    std::atomic<int> runs{0};
    std::atomic<bool> otherRan{false};
    auto renderer = std::make_unique<SVMetalRenderer>();
    const QString identifier = renderer->instanceIdentifier();
    EXPECT_TRUE(identifier.startsWith("SVMetalRenderer<0x"));
    // Two suffixes on one identifier: destruction has to drop work by prefix, not by one exact
    // key.
    platform::DispatchQueue::main().coalesce(identifier + ".redraw", 0ms, [&] { ++runs; });
    platform::DispatchQueue::main().coalesce(identifier + ".layout", 0ms, [&] { ++runs; });
    // Due after the other two, so once it has run they would have had their turn. It also shows
    // that work under a foreign identifier survives.
    platform::DispatchQueue::main().coalesce("someoneElse.redraw", 5ms, [&] { otherRan = true; });
    renderer.reset();
    ASSERT_TRUE(testsupport::spinUntil([&] { return otherRan.load(); }));
    // Gives a late block its chance to run before the count is read, and while the locals it
    // captured by reference still exist.
    testsupport::drainMainQueue();
    EXPECT_EQ(runs, 0);
}

} // namespace
