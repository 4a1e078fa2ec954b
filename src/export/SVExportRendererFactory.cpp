/*
 * Wraps another renderer factory and adjusts what it makes for an export. Stages are set to draw
 * settled layers into the frame, and picture layers share one tile cache that is switched off at
 * construction. Transition renderers pass through unchanged, and without a wrapped factory each
 * make call returns null.
 */
#include "SVExportRendererFactory.h"

#include "SVExportStageRenderer.h"

#include "gpustage/SVMetalStageRenderer.h"
#include "gpustage/SVTextureTileCache.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <typeinfo>

SVExportRendererFactory::SVExportRendererFactory(std::shared_ptr<SVRendererFactory> wrapped)
    : m_wrapped(std::move(wrapped)), m_tileCache(std::make_shared<SVTextureTileCache>())
{
    m_tileCache->setEnabled(false);
}

std::shared_ptr<SVStageRendererProtocol>
SVExportRendererFactory::makeStageRenderer(const SVStageSettingsValues &settings)
{
    auto renderer = m_wrapped ? m_wrapped->makeStageRenderer(settings) : nullptr;
    // The cast gives null both for no renderer and for one of another kind, so one test covers the
    // two.
    const auto stage = std::dynamic_pointer_cast<SVMetalStageRenderer>(renderer);
    if (!stage)
        return renderer;
    // The stage's own renderer becomes the export's, which can draw the plainest frames on the CPU; a
    // renderer of another kind is kept as it is.
    if (typeid(*stage) == typeid(SVMetalStageRenderer)) {
        // Built afresh from the settings, so switches set on the wrapped stage are carried over by
        // hand. The typeid test above keeps subclasses out, which a cast would let through and
        // this replacement would strip of their own drawing.
        auto own = std::make_shared<SVExportStageRenderer>(settings);
        own->setSkipsHiddenPixels(stage->skipsHiddenPixels());
        own->setShouldRenderMask(stage->shouldRenderMask());
        own->setDrawsSettledLayersIntoFrame(true);
        return own;
    }
    stage->setDrawsSettledLayersIntoFrame(true);
    return renderer;
}

std::shared_ptr<SVTransitionRendererProtocol>
SVExportRendererFactory::makeTransitionRenderer(const SVStageTransitionValues &transition,
                                                const SVStageSettingsValues &settings)
{
    return m_wrapped ? m_wrapped->makeTransitionRenderer(transition, settings) : nullptr;
}

std::shared_ptr<SVLayerRendererProtocol>
SVExportRendererFactory::makeLayerRenderer(LayerKind kind, const SVStageSettingsValues &settings)
{
    auto renderer = m_wrapped ? m_wrapped->makeLayerRenderer(kind, settings) : nullptr;
    if (const auto picture = std::dynamic_pointer_cast<SVMetalImageLayerRenderer>(renderer)) {
        picture->setTileCache(m_tileCache);
        picture->setDeflickerScaledToDecode(true);
    }
    return renderer;
}
