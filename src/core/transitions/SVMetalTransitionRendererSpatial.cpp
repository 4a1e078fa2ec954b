#include "SVMetalTransitionRendererSpatial.h"

SVMetalTransitionRendererSpatial::RenderPipelinePtr SVMetalTransitionRendererSpatial::sidePipeline(bool shadow) const
{
    const auto metal = context();
    if (!metal)
        return nullptr;
    if (m_pipelineContext.lock() != metal) {
        m_pipelineContext = metal;
        const auto blend = platform::gpu::BlendState::premultipliedOver();
        const QString vertex = QStringLiteral("vertexGeneric");
        const QString fragment = QStringLiteral("fragmentTransitionSide");
        m_plainPipeline = metal->buildPipeline(vertex, fragment, blend, {});
        m_shadowPipeline = metal->buildPipeline(vertex, fragment, blend, {QStringLiteral("SHADOW")});
    }
    return shadow ? m_shadowPipeline : m_plainPipeline;
}

void SVMetalTransitionRendererSpatial::unloadResources()
{
    SVMetalTransitionRenderer::unloadResources();
    m_pipelineContext.reset();
    m_plainPipeline.reset();
    m_shadowPipeline.reset();
}

bool SVMetalTransitionRendererSpatial::canDrawFrame()
{
    const auto metal = context();
    if (!metal || !metal->outgoingStageTexture() || !metal->incomingStageTexture())
        return false;
    return ensureLoaded();
}

void SVMetalTransitionRendererSpatial::drawSide(Kind kind, const BufferPtr &buffer, int vertexStart, int vertexCount,
                                                const SVMetalUniformsVertex &vertexUniforms,
                                                SVMetalUniformsTransition transitionUniforms,
                                                const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                                const SVMetalUniformsEffects &incomingEffectsUniforms, bool shadow)
{
    transitionUniforms.sideSelector = kind == Kind::outgoing ? SVFloat2{1, 0} : SVFloat2{0, 1};
    drawDoubleTextures(sidePipeline(shadow), buffer, vertexStart, vertexCount, vertexUniforms, transitionUniforms,
                       outgoingEffectsUniforms, incomingEffectsUniforms);
}

void SVMetalTransitionRendererSpatial::drawSide(Kind kind, const SVMetalUniformsVertex &vertexUniforms,
                                                const SVMetalUniformsTransition &transitionUniforms,
                                                const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                                const SVMetalUniformsEffects &incomingEffectsUniforms, bool shadow)
{
    drawSide(kind, shadow ? extendedVertexBuffer() : vertexBuffer(), 0, 6, vertexUniforms, transitionUniforms,
             outgoingEffectsUniforms, incomingEffectsUniforms, shadow);
}
