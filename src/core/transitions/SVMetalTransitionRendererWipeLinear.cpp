/*
 * Sweeps a band along a y axis turned by the wipe angle. loadResources measures the stage on that
 * axis and keeps the lowest point, the feather and the travel. transitionUniforms only
 * interpolates with these, so loadResources has to run first; until then the band is (0, 0) at
 * every fraction.
 */
#include "SVMetalTransitionRendererWipeLinear.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererWipeLinear::SVMetalTransitionRendererWipeLinear(
    const SVStageTransitionValues &transitionValues, const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::linearWipe, transitionValues, settingsValues)
{
}

void SVMetalTransitionRendererWipeLinear::loadResources()
{
    SVMetalTransitionRenderer::loadResources();
    const float hw = float(settingsValues().width) * 0.5f;
    const float hh = float(settingsValues().height) * 0.5f;
    const float s = float(transitionValues().softness);
    const SVFloat4x4 turn = rotation(transitionValues().angle);
    float low = 0.0f;
    float high = 0.0f;
    const SVFloat2 corners[] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        const float y = turn.columns[0].y * corners[i].x + turn.columns[1].y * corners[i].y + turn.columns[3].y;
        low = i == 0 ? y : std::min(low, y);
        high = i == 0 ? y : std::max(high, y);
    }
    const float span = std::abs(high - low);
    m_ymin = low;
    m_feather = s * span / 100.0f;
    // The two extra feathers carry the whole band past the far side. A 1600 × 900 stage at 90
    // degrees and softness 10 has span 1600, feather 160 and travel 1920, so the band goes from
    // (-960, -800) to (960, 1120).
    m_distance = span + 2.0f * m_feather;
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererWipeLinear::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionWipeLinear);
}

SVMetalUniformsVertex SVMetalTransitionRendererWipeLinear::vertexUniforms() const
{
    SVMetalUniformsVertex record = SVMetalTransitionRenderer::vertexUniforms();
    // A half turn or a mirroring maps the centred stage rectangle onto itself, so the extent
    // measured in loadResources holds for reversed wipes too.
    const double angle = transitionValues().angle - (reversed() ? 180.0 : 0.0);
    record.rotationMatrix = multiply(rotation(angle), mirror(false, true));
    return record;
}

SVMetalUniformsTransition SVMetalTransitionRendererWipeLinear::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    const float edge = m_ymin + m_distance * float(fraction);
    record.parameters.x = edge - m_feather;
    record.parameters.y = edge;
    return record;
}
