#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// A straight, optionally soft edge sweeps across the stage.
class SVMetalTransitionRendererWipeLinear : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeLinear(const SVStageTransitionValues &transitionValues,
                                        const SVStageSettingsValues &settingsValues);

    RenderPipelinePtr renderPipeline() const override;
    // The base's, with the stage turned by the wipe angle (and a half turn more when reversed).
    SVMetalUniformsVertex vertexUniforms() const override;
    // The soft edge's band along the turned y axis: (edge - feather, edge) in x and y of `parameters`.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

    // The lowest turned y of the stage's corners, the soft edge's width and the edge's travel (stage units).
    float ymin() const { return m_ymin; }
    float feather() const { return m_feather; }
    float distance() const { return m_distance; }

protected:
    void loadResources() override;

private:
    float m_feather = 0.0f;
    float m_distance = 0.0f;
    float m_ymin = 0.0f;
};
