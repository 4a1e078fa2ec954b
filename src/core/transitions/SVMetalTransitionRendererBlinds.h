#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The stage turns like the slats of a blind.
class SVMetalTransitionRendererBlinds : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBlinds(const SVTransitionObject::Values &transitionValues,
                                    const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
