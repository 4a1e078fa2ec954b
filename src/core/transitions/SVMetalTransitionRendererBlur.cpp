#include "SVMetalTransitionRendererBlur.h"

#include "platform/gpu/GpuError.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererBlur::SVMetalTransitionRendererBlur(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::blur, transitionValues, settingsValues),
      m_size(transitionValues.amount)
{
}

SVMetalTransitionRendererBlur::~SVMetalTransitionRendererBlur() = default;

void SVMetalTransitionRendererBlur::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    const auto metal = context();
    const auto outgoing = metal ? metal->outgoingStageTexture() : nullptr;
    if (!outgoing)
        return;
    // The secondary textures belong to the context and serve every later blur on it.
    const QSizeF size(outgoing->width(), outgoing->height());
    if (!metal->outgoingSecondaryStageTexture())
        metal->setOutgoingSecondaryStageTexture(metal->createTexture(size));
    if (!metal->incomingSecondaryStageTexture())
        metal->setIncomingSecondaryStageTexture(metal->createTexture(size));
}

int SVMetalTransitionRendererBlur::kernelWidth(double size)
{
    const int n = std::isfinite(size) ? int(std::clamp(size, -1.0e9, 1.0e9)) : 0;
    const int clipped = std::clamp(n, 1, 500);
    return clipped % 2 == 0 ? clipped + 1 : clipped;
}

void SVMetalTransitionRendererBlur::blurStageTexture(const TexturePtr &source, const TexturePtr &target, double size)
{
    const auto metal = context();
    if (!metal || !metal->commandBuffer() || !metal->library() || !source || !target)
        return;
    try {
        if (!m_passes)
            m_passes = std::make_unique<platform::gpu::Passes>(*metal->library());
        // The whole width: a wide kernel runs on a reduced copy at the same result.
        m_passes->tentBlur(*source, *target, (kernelWidth(size) - 1) / 2);
    } catch (const platform::gpu::GpuError &error) {
        reportOnce("blurStageTexture", error.message());
    }
}

void SVMetalTransitionRendererBlur::prepareTransition(double transitionFraction, double, double,
                                                      const std::optional<SVTime> &)
{
    const auto metal = context();
    if (!hasStageTextures() || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture()) {
        // A context that came after load() gets its secondary textures here.
        if (metal && hasStageTextures())
            loadResources();
        if (!metal || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture())
            return;
    }
    const double u = std::clamp(2.0 * transitionFraction, 0.0, 1.0);
    blurStageTexture(metal->outgoingStageTexture(), metal->outgoingSecondaryStageTexture(), m_size * std::pow(u, 2.7));
    // Until a third of the way the incoming slide is drawn at opacity 0, which adds nothing to the frame:
    // neither its blur nor its draw is made.
    if (incomingOpacity(transitionFraction) == 0.0f)
        return;
    const double v = std::clamp(2.0 - 2.0 * transitionFraction, 0.0, 1.0);
    blurStageTexture(metal->incomingStageTexture(), metal->incomingSecondaryStageTexture(), m_size * std::pow(v, 2.7));
}

float SVMetalTransitionRendererBlur::incomingOpacity(double transitionFraction)
{
    return std::clamp(float(3.0 * transitionFraction - 1.0), 0.0f, 1.0f);
}

SVMetalUniformsTransition SVMetalTransitionRendererBlur::transitionUniforms(double) const
{
    SVMetalUniformsTransition record(true);
    record.outgoingAlpha = 1.0f;
    record.incomingAlpha = 1.0f;
    return record;
}

void SVMetalTransitionRendererBlur::renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                                                     double incomingSlideLifetimeFraction,
                                                     const std::optional<SVTime> &systemTime)
{
    const auto metal = context();
    if (!metal || !metal->outgoingSecondaryStageTexture() || !metal->incomingSecondaryStageTexture())
        return;
    updateEffectsFilters(systemTime);
    const SVMetalUniformsVertex vertex = vertexUniforms();
    SVMetalUniformsTransition transition = transitionUniforms(transitionFraction);
    const float alpha = incomingOpacity(transitionFraction);
    transition.color = {1, 1, 1, 1};
    // Once the transition is over the outgoing slide is gone: its blurred copy would otherwise stay
    // visible wherever the incoming slide leaves the background bare.
    if (transitionFraction < 1.0)
        drawSingleTexture(metal->outgoingSecondaryStageTexture(), vertex, transition,
                          effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction), false);
    if (alpha == 0.0f)
        return;
    transition.color = {alpha, alpha, alpha, alpha};
    drawSingleTexture(metal->incomingSecondaryStageTexture(), vertex, transition,
                      effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction), false);
}
