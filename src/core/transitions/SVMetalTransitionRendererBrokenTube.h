#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The picture wobbles and collapses like an old tube set switched off.
class SVMetalTransitionRendererBrokenTube : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBrokenTube(const SVTransitionObject::Values &transitionValues,
                                        const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
