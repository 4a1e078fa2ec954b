/*
 * Adds a pipeline, a record and a stored colour to the base renderer.
 */
#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"
#include "model/SVColor.h"

#include <optional>

// Through a colour, or out and in through nothing.
class SVMetalTransitionRendererFade : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererFade(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

private:
    // Copied at construction and read only for option 1000; it may be empty.
    std::optional<SVColor::Values> m_color;
};
