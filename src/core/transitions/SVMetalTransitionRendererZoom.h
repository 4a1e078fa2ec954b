#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide zooms towards the viewer and gives way to the incoming one.
class SVMetalTransitionRendererZoom : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererZoom(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
