#pragma once

#include "SVStageSettingsValues.h"
#include "SVStageTransitionValues.h"

#include <memory>

class SVLayerRendererProtocol;
class SVStageRendererProtocol;
class SVStageViewProtocol;
class SVTransitionRendererProtocol;

// Makes the renderers that the engines draw through. The engines know renderers only by their protocols:
// the stage library installs the factory of its own renderers when the program starts, and tests install
// doubles that record what they are asked.
class SVRendererFactory {
public:
    // The kinds of layer renderer. A route renderer answers asRoute(), a route head asRouteHead() and the
    // video kinds asVideo().
    enum class LayerKind {
        image,
        text,
        background,
        foreground,
        route,
        routeHead,
        video,          // plays from its own clock
        previewVideo,   // one frame, for a still
        scrubbingVideo, // the frame at the scrubbing time
    };

    virtual ~SVRendererFactory() = default;

    virtual std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) = 0;
    // The renderer of the transition's kind; a dissolve for kinds that draw none of their own.
    virtual std::shared_ptr<SVTransitionRendererProtocol>
    makeTransitionRenderer(const SVStageTransitionValues &transition, const SVStageSettingsValues &settings) = 0;
    virtual std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind kind,
                                                                       const SVStageSettingsValues &settings) = 0;

    // The factory the engines use; none until one is installed, and then the engines draw nothing.
    static std::shared_ptr<SVRendererFactory> installed();
    // Replaces the installed factory (none removes it); renderers made before keep working.
    static void install(std::shared_ptr<SVRendererFactory> factory);
};
