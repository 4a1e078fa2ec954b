#include "SVExportRendererFactory.h"

#include "gpustage/SVMetalStageRenderer.h"
#include "gpustage/SVTextureTileCache.h"
#include "renderers/SVMetalImageLayerRenderer.h"

SVExportRendererFactory::SVExportRendererFactory(std::shared_ptr<SVRendererFactory> wrapped)
    : m_wrapped(std::move(wrapped)), m_tileCache(std::make_shared<SVTextureTileCache>())
{
    m_tileCache->setEnabled(false);
}

std::shared_ptr<SVStageRendererProtocol>
SVExportRendererFactory::makeStageRenderer(const SVStageSettingsValues &settings)
{
    auto renderer = m_wrapped ? m_wrapped->makeStageRenderer(settings) : nullptr;
    if (const auto stage = std::dynamic_pointer_cast<SVMetalStageRenderer>(renderer))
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
