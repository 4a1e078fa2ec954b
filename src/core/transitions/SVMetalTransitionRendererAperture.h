#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The stage closes like a shutter and opens on the incoming slide.
class SVMetalTransitionRendererAperture : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererAperture(const SVTransitionObject::Values &transitionValues,
                                      const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
