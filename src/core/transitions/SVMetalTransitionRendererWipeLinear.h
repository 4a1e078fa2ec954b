#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// A straight, optionally soft edge sweeps across the stage.
class SVMetalTransitionRendererWipeLinear : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeLinear(const SVTransitionObject::Values &transitionValues,
                                        const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
