#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide blurs into the incoming one.
class SVMetalTransitionRendererBlur : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBlur(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
