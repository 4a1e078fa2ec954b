/*
 * Uploads the quad's four corners once, at construction, and reuses them in each draw. A draw
 * records its pass into a command buffer of its own and returns only after waiting for it, so a
 * caller's timer covers recording and drawing together. The shared context supplies the pass
 * descriptor, the pipeline and the sampler.
 */
#pragma once

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/RenderCommandEncoder.h"

#include <memory>

// The baseline of the stage's benchmarks: one plain pass of the basic pipeline that draws a texture on a
// full-frame quad into a target, committed and waited for.
class BenchQuadPass {
public:
    explicit BenchQuadPass(std::shared_ptr<SVMetalContext> metal) : metal_(std::move(metal))
    {
        // Position x, y, then texture u, v. The strip's triangles are corners 0, 1, 2 and 1, 2, 3,
        // so the order matters.
        const SVVertex quad[] = {
            {-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        vertices_ = std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex, sizeof(quad), quad);
    }

    void draw(const platform::gpu::TexturePtr &texture, const platform::gpu::TexturePtr &target)
    {
        platform::gpu::CommandBuffer frame;
        const auto encoder = frame.makeRenderCommandEncoder(metal_->renderPassDescriptor(target, {0, 0, 0, 1}));
        encoder->setRenderPipelineState(metal_->pipeline(SVMetalContext::Pipeline::basic));
        encoder->setVertexBytes(&uniforms_, sizeof(uniforms_), 1);
        encoder->setVertexBuffer(vertices_, 0, 0);
        encoder->setFragmentTexture(texture, 0);
        encoder->setFragmentSamplerState(metal_->textureSampler(), 0);
        encoder->drawPrimitives(platform::gpu::RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
        encoder->endEncoding();
        frame.waitUntilCompleted();
    }

private:
    std::shared_ptr<SVMetalContext> metal_;
    std::shared_ptr<platform::gpu::Buffer> vertices_;
    // Const and left at its defaults, so each draw binds the same values.
    const SVMetalUniformsVertex uniforms_;
};
