#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The slides swirl round the middle of the stage.
class SVMetalTransitionRendererTwirl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererTwirl(const SVStageTransitionValues &transitionValues,
                                   const SVStageSettingsValues &settingsValues);

    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // The basic pipeline; the frame draws slide by slide through single-texture drawing.
    RenderPipelinePtr renderPipeline() const override;
    // The whole turn in degrees; its sign is the sense of the turn. Set on load.
    double fullAngle() const { return m_fullAngle; }
    // Where the slide drawn at the fraction stands: scaled and turned about the stage centre.
    SVFloat4x4 layerToStageMatrix(double fraction) const;

protected:
    void loadResources() override;

private:
    double m_fullAngle = 720.0;
};
