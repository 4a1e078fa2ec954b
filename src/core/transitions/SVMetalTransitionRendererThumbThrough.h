#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The slides are thumbed through like pages.
class SVMetalTransitionRendererThumbThrough : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererThumbThrough(const SVTransitionObject::Values &transitionValues,
                                          const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
