#pragma once

#include "stage/SVMetalTransitionRenderer.h"

// The outgoing slide curls away like a page.
class SVMetalTransitionRendererPageCurl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPageCurl(const SVTransitionObject::Values &transitionValues,
                                      const SVSettings::Values &settingsValues);

    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
};
