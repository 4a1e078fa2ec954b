#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// A hand sweeps round the middle of the stage.
class SVMetalTransitionRendererWipeAngular : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeAngular(const SVTransitionObject::Values &transitionValues,
                                         const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
