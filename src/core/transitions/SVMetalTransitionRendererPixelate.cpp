/*
 * Coarsens the picture into blocks up to the middle of the transition and refines it again, while
 * the slides cross-fade over the middle half. blockSize gives the size in pixels, and
 * transitionUniforms converts it into shares of the texture.
 */
#include "SVMetalTransitionRendererPixelate.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererPixelate::SVMetalTransitionRendererPixelate(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::pixelate, transitionValues, settingsValues)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererPixelate::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionPixelate);
}

double SVMetalTransitionRendererPixelate::blockSize(double fraction, double amount)
{
    const double b = std::clamp(fraction, 0.0, 1.0);
    // An amount below 1, or not a number, keeps blocks of one pixel.
    const double exponent = std::isfinite(amount) ? std::log2(std::max(amount, 1.0)) : 0.0;
    const double t = 2.0 * b <= 1.0 ? 2.0 * b : 2.0 - 2.0 * b;
    // Rounding the exponent makes sizes jump between powers of two. With amount 64, fraction 0.25
    // gives 8 and 0.5 gives 64; amount 100 peaks at 128, above the amount itself.
    return std::pow(2.0, std::round(t * exponent));
}

SVMetalUniformsTransition SVMetalTransitionRendererPixelate::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    const double b = std::clamp(fraction, 0.0, 1.0);
    const double g = std::clamp((b - 0.25) * 2.0, 0.0, 1.0);
    const double size = blockSize(fraction, transitionValues().amount);
    const QSizeF texture = textureSize();
    // The squares of the weights add up to 1, so both are about 0.71 at the middle.
    record.outgoingAlpha = float(std::sqrt(1.0 - g));
    record.incomingAlpha = float(std::sqrt(g));
    // Without a stage texture nothing is drawn; the size stays finite all the same.
    record.parameters = {texture.width() > 0 ? float(size / texture.width()) : 0.0f,
                         texture.height() > 0 ? float(size / texture.height()) : 0.0f, 0, 0};
    return record;
}
