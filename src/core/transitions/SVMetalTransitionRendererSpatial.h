#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The base of the kinds that move the two slides through space on geometry of their own (faces, boards,
// stripes, doors, strips, cards): each slide is drawn on its own with its colour factor in the record's
// `color`, through a pipeline that reads the one side's stage texture with that slide's effects, and with
// its drop shadow in the same pass when asked.
class SVMetalTransitionRendererSpatial : public SVMetalTransitionRenderer {
public:
    using SVMetalTransitionRenderer::SVMetalTransitionRenderer;

    // The side pipelines of the view's context, built on first use with the context current; none without
    // a context or when the shader cannot be built.
    RenderPipelinePtr sidePipeline(bool shadow) const;

protected:
    void unloadResources() override;

    // One slide over `vertexCount` vertices of `buffer`; `transitionUniforms` carries its colour factor
    // (and the shadow's fields). The extended quad with its shadow when `shadow` is true.
    void drawSide(Kind kind, const BufferPtr &buffer, int vertexStart, int vertexCount,
                  const SVMetalUniformsVertex &vertexUniforms, SVMetalUniformsTransition transitionUniforms,
                  const SVMetalUniformsEffects &outgoingEffectsUniforms,
                  const SVMetalUniformsEffects &incomingEffectsUniforms, bool shadow = false);
    // The same over the stage quad, or the extended quad with the shadow.
    void drawSide(Kind kind, const SVMetalUniformsVertex &vertexUniforms,
                  const SVMetalUniformsTransition &transitionUniforms,
                  const SVMetalUniformsEffects &outgoingEffectsUniforms,
                  const SVMetalUniformsEffects &incomingEffectsUniforms, bool shadow = false);
    // Whether a frame can be drawn at all: a context with both stage textures, and the buffers made.
    bool canDrawFrame();

private:
    mutable std::weak_ptr<SVMetalContext> m_pipelineContext;
    mutable RenderPipelinePtr m_plainPipeline;
    mutable RenderPipelinePtr m_shadowPipeline;
};
