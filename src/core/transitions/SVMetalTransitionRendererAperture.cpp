/*
 * Closes six dark blades over the outgoing slide, swaps the slides at the midpoint and opens the
 * blades again. One blade's vertices are loaded once from the stage size and drawn six times with
 * different matrices. The slide is drawn before the blades, so they cover it, and bladeMatrix()
 * needs the same half diagonal that the mesh was built with.
 */
#include "SVMetalTransitionRendererAperture.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererAperture::SVMetalTransitionRendererAperture(const SVStageTransitionValues &transitionValues,
                                                                     const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::aperture, transitionValues, settingsValues)
{
}

// One blade is a triangle strip with a 60-degree tip at the origin, so six of them fill the full
// circle. Its far side lies two half diagonals away, beyond the stage corners: a stage of 800 by
// 600 has maxEdge 500 and E = 1000. The grey fades from 0.14 along the upper edge to 0, which sets
// overlapping blades apart.
std::vector<SVVertex> SVMetalTransitionRendererAperture::bladeVertices(float maxEdge)
{
    const float E = 2.0f * maxEdge;
    const float F = 1.7320508f * E;
    const auto grey = [](float x, float y, float g) { return SVVertex(x, y, 0.0f, 0.0f, g, g, g, 1.0f); };
    return {grey(0, 0, 0.14f),
            grey(-E, 0, 0.14f),
            grey(-0.002f * E, -0.002f * F, 0.03f),
            grey(-E, -0.002f * F, 0.03f),
            grey(-0.1f * E, -0.1f * F, 0.007f),
            grey(-E, -0.2f * F, 0.007f),
            grey(-E, -F, 0.0f)};
}

SVFloat4x4 SVMetalTransitionRendererAperture::bladeMatrix(int index, double fraction, float maxEdge)
{
    // k is 1 at both ends (open) and 0 at the midpoint (closed); a fraction of 0.25 or 0.75 gives
    // about 0.354. The clamp keeps fractions outside 0 … 1 at fully open.
    const double k = std::pow(std::clamp(std::abs(1.0 - 2.0 * fraction), 0.0, 1.0), 1.5);
    const double m = double(maxEdge);
    // Fully open, this moves the blade's upper edge to about 1.04 maxEdge from the centre, just
    // clear of the stage corners.
    const SVFloat4x4 offset = translation(float(0.6 * m * k), float(-0.6 * 1.7320508075688772 * m * k), 0.0f);
    return multiply(rotation(60.0 * index - 150.0 * k), offset);
}

void SVMetalTransitionRendererAperture::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    const float hw = float(settingsValues().width) * 0.5f;
    const float hh = float(settingsValues().height) * 0.5f;
    // Half the stage diagonal, the distance from the centre to a corner.
    m_maxEdge = std::sqrt(hw * hw + hh * hh);
    // Without a context the buffer stays null, and drawApertureBlade() then draws nothing.
    m_bladeVertexBuffer = context() ? makeVertexBuffer(bladeVertices(m_maxEdge)) : nullptr;
}

void SVMetalTransitionRendererAperture::unloadResources()
{
    SVMetalTransitionRenderer::unloadResources();
    m_bladeVertexBuffer.reset();
}

void SVMetalTransitionRendererAperture::drawApertureBlade(const SVMetalUniformsVertex &uniforms)
{
    const auto metal = context();
    const auto encoder = metal ? metal->renderCommandEncoder() : nullptr;
    const auto basic = metal ? metal->pipeline(SVMetalContext::Pipeline::basic) : nullptr;
    if (!encoder || !basic || !m_bladeVertexBuffer)
        return;
    encoder->setRenderPipelineState(basic);
    encoder->setCullMode(Encoder::CullMode::none);
    encoder->setVertexBuffer(m_bladeVertexBuffer, 0, 0);
    encoder->setVertexBytes(&uniforms, sizeof(uniforms), 1);
    // The basic fragment then reads white at unit 0 and draws the plain vertex colours.
    encoder->setFragmentTexture(nullptr, 0);
    // The count must match the seven vertices that bladeVertices() returns.
    encoder->drawPrimitives(Encoder::PrimitiveType::triangleStrip, 0, 7);
}

void SVMetalTransitionRendererAperture::renderTransition(double transitionFraction,
                                                         double outgoingSlideLifetimeFraction,
                                                         double incomingSlideLifetimeFraction,
                                                         const std::optional<SVTime> &systemTime)
{
    if (!hasStageTextures())
        return;
    ensureLoaded();
    updateEffectsFilters(systemTime);
    SVMetalUniformsVertex vertex = vertexUniforms();
    const SVMetalUniformsTransition transition = SVMetalTransitionRenderer::transitionUniforms(transitionFraction);
    const auto metal = context();
    // The slides change while the blades cover the stage.
    if (transitionFraction < 0.5)
        drawSingleTexture(metal->outgoingStageTexture(), vertex, transition,
                          effectsUniforms(Kind::outgoing, outgoingSlideLifetimeFraction), false);
    else
        drawSingleTexture(metal->incomingStageTexture(), vertex, transition,
                          effectsUniforms(Kind::incoming, incomingSlideLifetimeFraction), false);
    for (int i = 0; i < 6; ++i) {
        // Only the blades change this matrix; the slide above has already been drawn with the
        // original one.
        vertex.layerToStageMatrix = bladeMatrix(i, transitionFraction, m_maxEdge);
        drawApertureBlade(vertex);
    }
}
