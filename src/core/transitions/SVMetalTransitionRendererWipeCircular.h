#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// A circle grows out of or shrinks into the middle of the stage.
class SVMetalTransitionRendererWipeCircular : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererWipeCircular(const SVTransitionObject::Values &transitionValues,
                                          const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
