#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The stage opens like a pair of barn doors.
class SVMetalTransitionRendererBarnDoor : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBarnDoor(const SVTransitionObject::Values &transitionValues,
                                      const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
