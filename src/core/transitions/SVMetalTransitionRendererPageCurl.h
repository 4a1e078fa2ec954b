#pragma once

#include "gpustage/SVMetalTransitionRenderer.h"

#include <array>
#include <vector>

// The outgoing slide curls away like a page, showing its back in the backside colour.
class SVMetalTransitionRendererPageCurl : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererPageCurl(const SVStageTransitionValues &transitionValues,
                                      const SVStageSettingsValues &settingsValues);

    // The catalogue's page curl; without a shadow (a shadow strength of 0 or less, which darkens
    // nothing) its variant that leaves the shadow out.
    RenderPipelinePtr renderPipeline() const override;
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;
    // The stage in three bands parallel to the curl line, each drawn by the part of the page curl that
    // its fragments need: ahead of the line the outgoing page alone, behind the cylinder the incoming
    // slide alone, and between them (the cylinder, a little widened) the whole curl.
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;

    // The triangles of the three bands over a stage of `width` x `height` units, for the curl of `uniforms`:
    // ahead of the curl line, over the cylinder, behind it. The bands share their edges' vertices, so
    // that every fragment of the stage is drawn once; a band outside the stage has no triangles.
    struct Bands {
        std::vector<SVVertex> vertices;
        std::array<int, 3> first{0, 0, 0};
        std::array<int, 3> count{0, 0, 0};
    };
    static Bands bands(const SVMetalUniformsTransition &uniforms, float width, float height);
};
