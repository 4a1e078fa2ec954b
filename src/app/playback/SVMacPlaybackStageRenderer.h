#pragma once

#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVMetalStageRenderer.h"

#include <memory>

// The stage renderer of preview and full-screen playback: the stage's own, without its outline. Outside the
// stage a playback shows black bars, against which the outline is not seen; it would only cover the
// picture's outer pixels, and where the stage fills the screen lie on the screen's edges.
class SVMacPlaybackStageRenderer : public SVMetalStageRenderer {
public:
    using SVMetalStageRenderer::SVMetalStageRenderer;
    bool drawsOutline() const override { return false; }
};

// The stage's own renderers for a playback's engine, with the playback's stage renderer.
class SVMacPlaybackRendererFactory : public SVMetalRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override;

    // What a playback's engine makes its renderers with, in place of `factory`: this kind of factory where
    // that is the stage's own, any other (a test's stand-ins) as it is.
    static std::shared_ptr<SVRendererFactory> forPlayback(const std::shared_ptr<SVRendererFactory> &factory);
};
