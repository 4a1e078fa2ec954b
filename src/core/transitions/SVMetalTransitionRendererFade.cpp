/*
 * Fills the fade pipeline's record in one of two ways, chosen by the transition's option: a colour
 * rises over a hard change of slides, or the slides fade one after the other without a colour.
 */
#include "SVMetalTransitionRendererFade.h"

#include <algorithm>
#include <cmath>

SVMetalTransitionRendererFade::SVMetalTransitionRendererFade(const SVStageTransitionValues &transitionValues,
                                                             const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRenderer(SVTransitionType::fade, transitionValues, settingsValues),
      m_color(transitionValues.color)
{
}

SVMetalTransitionRenderer::RenderPipelinePtr SVMetalTransitionRendererFade::renderPipeline() const
{
    return contextPipeline(SVMetalContext::Pipeline::transitionFade);
}

SVMetalUniformsTransition SVMetalTransitionRendererFade::transitionUniforms(double fraction) const
{
    SVMetalUniformsTransition record(true);
    // Coverage rises from 0 to 1 at the middle and falls back: 0.5 at fraction 0.25, 1 at 0.5. The
    // switch below must stay at 0.5, the only point of full cover.
    const float m = std::clamp(1.0f - std::abs(2.0f * float(fraction) - 1.0f), 0.0f, 1.0f);
    const qint64 option = transitionValues().option;
    if (option == 1 || option == 2 || option == 1000) {
        if (option == 1)
            record.color = {0, 0, 0, m};
        else if (option == 2)
            record.color = {1, 1, 1, m};
        else if (m_color)
            record.color = {float(m_color->r), float(m_color->g), float(m_color->b), m};
        // The slides change while the colour covers the stage.
        const bool incoming = fraction >= 0.5;
        record.outgoingAlpha = incoming ? 0.0f : 1.0f;
        record.incomingAlpha = incoming ? 1.0f : 0.0f;
    } else {
        record.color = {0, 0, 0, 0};
        // The fades do not overlap: at fraction 0.25 the weights are 0.5 and 0, at 0.5 both are 0.
        record.outgoingAlpha = float(std::clamp(1.0 - 2.0 * fraction, 0.0, 1.0));
        record.incomingAlpha = float(std::clamp(2.0 * fraction - 1.0, 0.0, 1.0));
    }
    return record;
}
