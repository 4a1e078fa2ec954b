/*
 * Picks the concrete renderer class behind each protocol the engines ask for and hands it back as
 * a shared pointer to that protocol. Each request for a stage or layer renderer makes a new object
 * from the given settings, and the factory adds no state of its own. The stage renderer has two
 * drawing switches set before it is returned, while layers are told apart by their kind alone.
 */
#include "SVMetalRendererFactory.h"

#include "SVMetalStageRenderer.h"
#include "SVMetalTransitionRenderer.h"
#include "renderers/SVMetalBackgroundLayerRenderer.h"
#include "renderers/SVMetalForegroundLayerRenderer.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVMetalRouteLayerRenderer.h"
#include "renderers/SVMetalTextLayerRenderer.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "renderers/SVPreviewVideoLayerRenderer.h"
#include "renderers/SVScrubbingVideoLayerRenderer.h"

std::shared_ptr<SVStageRendererProtocol>
SVMetalRendererFactory::makeStageRenderer(const SVStageSettingsValues &settings)
{
    // Playback, previews and export draw a settled slide straight into the frame and leave alone what an
    // opaque layer hides; the editing stage has a stage renderer of its own, which draws everything.
    auto renderer = std::make_shared<SVMetalStageRenderer>(settings);
    renderer->setDrawsSettledLayersIntoFrame(true);
    renderer->setSkipsHiddenPixels(true);
    return renderer;
}

std::shared_ptr<SVTransitionRendererProtocol>
SVMetalRendererFactory::makeTransitionRenderer(const SVStageTransitionValues &transition,
                                               const SVStageSettingsValues &settings)
{
    // No class is named here: the transition's values go to make, and whatever it returns, null
    // included, reaches the caller unchanged.
    return SVMetalTransitionRenderer::make(transition, settings);
}

std::shared_ptr<SVLayerRendererProtocol>
SVMetalRendererFactory::makeLayerRenderer(LayerKind kind, const SVStageSettingsValues &settings)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later without a renderer.
    switch (kind) {
    case LayerKind::image:
        return std::make_shared<SVMetalImageLayerRenderer>(settings);
    case LayerKind::text:
        return std::make_shared<SVMetalTextLayerRenderer>(settings);
    case LayerKind::background:
        return std::make_shared<SVMetalBackgroundLayerRenderer>(settings);
    case LayerKind::foreground:
        return std::make_shared<SVMetalForegroundLayerRenderer>(settings);
    case LayerKind::route:
        return std::make_shared<SVMetalRouteLayerRenderer>(settings);
    case LayerKind::routeHead:
        return std::make_shared<SVMetalRouteHeadLayerRenderer>(settings);
    case LayerKind::video:
        return std::make_shared<SVMetalVideoLayerRenderer>(settings);
    case LayerKind::previewVideo:
        return std::make_shared<SVPreviewVideoLayerRenderer>(settings);
    case LayerKind::scrubbingVideo:
        return std::make_shared<SVScrubbingVideoLayerRenderer>(settings);
    }
    // Reached only by a value outside the cases above.
    return nullptr;
}

void SVMetalRendererFactory::install()
{
    // The base class must be named: a plain install here would find this class's own function,
    // which takes no arguments.
    SVRendererFactory::install(std::make_shared<SVMetalRendererFactory>());
}
