/*
 * Adds a shadow shaped like the text to the image layer's drawing. buildVertexBuffer() drops the
 * old shadow and notes whether a new one is wanted; the next draw() that has an encoder and a
 * current GPU context makes the texture and its quad, draws them, and then lets the base draw the
 * text on top. m_lock guards the shadow's texture, vertices, buffer and request flag, which
 * building, drawing and unloading share.
 */
#include "SVMetalTextLayerRenderer.h"

#include "gpustage/SVMetalContext.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"

using platform::gpu::RenderCommandEncoder;

void SVMetalTextLayerRenderer::buildShadowVertexBuffer(float l, float r, float b, float t)
{
    if (effectValues().mask.enabled)
        SVMetalImageLayerRenderer::buildShadowVertexBuffer(l, r, b, t);
}

void SVMetalTextLayerRenderer::buildVertexBuffer()
{
    SVMetalImageLayerRenderer::buildVertexBuffer();
    // Taken only after the base has built its vertices, so m_lock is not held from here while the
    // base runs.
    std::lock_guard lock(m_lock);
    m_shadowTexture.reset();
    m_shadowTextureBuffer.reset();
    m_shadowTextureVertices.clear();
    m_wantsShadowTexture = effectValues().shadow.enabled;
}

std::vector<SVVertex> SVMetalTextLayerRenderer::shadowTextureVertices(const platform::gpu::Texture &texture)
{
    // One unit per texel: a 200 by 100 texture gives corners at x ±100 and y ±50. The top edge has
    // v 0, and the two triangles share the diagonal from bottom left to top right.
    const float hw = float(texture.width()) / 2;
    const float hh = float(texture.height()) / 2;
    return {SVVertex(-hw, hh, 0.0f, 0.0f), SVVertex(-hw, -hh, 0.0f, 1.0f), SVVertex(hw, hh, 1.0f, 0.0f),
            SVVertex(hw, -hh, 1.0f, 1.0f), SVVertex(-hw, -hh, 0.0f, 1.0f), SVVertex(hw, hh, 1.0f, 0.0f)};
}

platform::gpu::TexturePtr SVMetalTextLayerRenderer::shadowTexture() const
{
    std::lock_guard lock(m_lock);
    return m_shadowTexture;
}

// Called with m_lock held, from draw(). Without a current context it returns with the request
// still set, so a later draw can serve it.
void SVMetalTextLayerRenderer::buildShadowTextureIfNeeded()
{
    if (!m_wantsShadowTexture || !context() || !platform::gpu::hasCurrentContext())
        return;
    // Cleared before the work, so missing sources or a failed build are not tried again on each
    // frame, only after the next buildVertexBuffer().
    m_wantsShadowTexture = false;
    const std::vector<TexturePtr> sources = srcTextures();
    if (sources.empty())
        return;
    TexturePtr shadow = buildShadowTexture(*sources.front());
    if (!shadow)
        return;
    m_shadowTextureVertices = shadowTextureVertices(*shadow);
    m_shadowTextureBuffer = std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                                    m_shadowTextureVertices.size() * sizeof(SVVertex),
                                                                    m_shadowTextureVertices.data());
    m_shadowTexture = std::move(shadow);
}

void SVMetalTextLayerRenderer::draw(const SVLayerDrawContext &frame)
{
    {
        // Held for the shadow alone and released before the base draws.
        std::lock_guard lock(m_lock);
        drawShadowTexture(frame.lifetimeFraction, frame.opacity, frame.layerTransform, frame.maskTransform);
    }
    SVMetalImageLayerRenderer::draw(frame);
}

void SVMetalTextLayerRenderer::drawShadowTexture(double lifetimeFraction, double opacity,
                                                 const SVTransform::Values &layerTransform,
                                                 const SVTransform::Values &maskTransform)
{
    const SVLayerEffectValues::Shadow &shadow = effectValues().shadow;
    const auto encoder = renderCommandEncoder();
    if (!shadow.enabled || !encoder)
        return;
    buildShadowTextureIfNeeded();
    const auto pipeline = shadowTexturePipeline();
    if (!pipeline || !m_shadowTexture || !m_shadowTextureBuffer)
        return;
    // With the mask off, the layer's transform stands in for the mask's, so a mask transform in
    // the frame cannot move the shadow.
    const SVTransform::Values &mask = effectValues().mask.enabled ? maskTransform : layerTransform;
    SVMetalUniformsVertex vertexRecord = vertexUniforms(layerTransform, mask);
    // The offset is applied on the stage, after the text's own rotation and zoom.
    vertexRecord.layerToStageMatrix = multiply(
        translation(float(shadow[&SVShadowEffectValues::offset].x), float(shadow[&SVShadowEffectValues::offset].y), 0),
        vertexRecord.layerToStageMatrix);
    const SVMetalUniformsShadow shadowRecord(shadow.amount.y(lifetimeFraction), shadow[&SVShadowEffectValues::color]);
    const SVMetalUniformsLayer layerRecord = layerUniforms(lifetimeFraction, opacity, layerTransform, mask);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBytes(&vertexRecord, sizeof(vertexRecord), 1);
    encoder->setVertexBuffer(m_shadowTextureBuffer, 0, 0);
    encoder->setFragmentBytes(&layerRecord, sizeof(layerRecord), 0);
    encoder->setFragmentBytes(&shadowRecord, sizeof(shadowRecord), 1);
    encoder->setFragmentTexture(m_shadowTexture, 0);
    if (const auto metal = context())
        encoder->setFragmentSamplerState(metal->textureSampler(), 0);
    encoder->drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 6);
}

void SVMetalTextLayerRenderer::unloadMedia()
{
    SVMetalImageLayerRenderer::unloadMedia();
    std::lock_guard lock(m_lock);
    m_shadowTexture.reset();
    m_shadowTextureBuffer.reset();
    m_shadowTextureVertices.clear();
    m_wantsShadowTexture = false;
}
