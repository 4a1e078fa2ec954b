#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide topples over.
class SVMetalTransitionRendererTopple : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererTopple(const SVTransitionObject::Values &transitionValues,
                                    const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
