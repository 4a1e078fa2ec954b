#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

// The outgoing slide fades out while the incoming one fades in; also the look of every type
// without a renderer of its own.
class SVMetalTransitionRendererDissolve : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererDissolve(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
    bool drawsAsCrossFade() const override { return !reversed(); }
};
