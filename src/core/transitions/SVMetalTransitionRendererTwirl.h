#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The slides swirl round the middle of the stage.
class SVMetalTransitionRendererTwirl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererTwirl(const SVTransitionObject::Values &transitionValues,
                                   const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
