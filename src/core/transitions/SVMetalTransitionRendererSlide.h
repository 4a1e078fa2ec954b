#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The incoming slide slides in over the outgoing one.
class SVMetalTransitionRendererSlide : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererSlide(const SVTransitionObject::Values &transitionValues,
                                   const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
