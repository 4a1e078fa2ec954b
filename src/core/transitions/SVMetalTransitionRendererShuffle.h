#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide is shuffled behind the incoming one like a card.
class SVMetalTransitionRendererShuffle : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererShuffle(const SVTransitionObject::Values &transitionValues,
                                     const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
