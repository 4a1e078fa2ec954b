#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The two slides are faces of a turning cube.
class SVMetalTransitionRendererCube : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererCube(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
