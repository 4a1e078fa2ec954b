#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The incoming slide pushes the outgoing one off the stage.
class SVMetalTransitionRendererPush : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPush(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
