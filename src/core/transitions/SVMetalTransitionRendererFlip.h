#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The stage turns over like a card.
class SVMetalTransitionRendererFlip : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererFlip(const SVTransitionObject::Values &transitionValues,
                                  const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
