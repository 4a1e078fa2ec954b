#include "SVMacAuthoringRouteLayerRenderer.h"

#include "SVMacAuthoringHeadImageLayerRenderer.h"

#include "platform/foundation/DispatchQueue.h"

SVMacAuthoringRouteLayerRenderer::SVMacAuthoringRouteLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringRouteLayerRenderer(settingsValues)
{
}

SVMacAuthoringRouteLayerRenderer::~SVMacAuthoringRouteLayerRenderer() = default;

platform::Cancellable SVMacAuthoringRouteLayerRenderer::sinkIsRouteLoaded(std::function<void(const bool &)> handler)
{
    return m_isRouteLoadedSubject.sink(std::move(handler));
}

void SVMacAuthoringRouteLayerRenderer::didLoad(bool succeeded)
{
    SVAuthoringRouteLayerRenderer::didLoad(succeeded);
    m_isRouteLoaded.store(true);
    std::weak_ptr<int> alive = m_alive;
    platform::DispatchQueue::main().async([this, alive] {
        if (alive.lock())
            m_isRouteLoadedSubject.send(true);
    });
    redrawView();
}

platform::Cancellable
SVMacAuthoringRouteLayerRenderer::refreshesHead(const std::shared_ptr<SVMacAuthoringRouteLayerRenderer> &route,
                                                const std::shared_ptr<SVMacAuthoringHeadImageLayerRenderer> &head)
{
    return route->sinkIsRouteLoaded(
        [weakRoute = std::weak_ptr(route), weakHead = std::weak_ptr(head)](const bool &announced) {
            // The flag the refresh goes by is the one announced, not the one the loading queue has set already:
            // a subscriber that hears false while the announcement of true is still on its way refreshes once,
            // for that announcement.
            platform::DispatchQueue::main().async([weakRoute, weakHead, announced] {
                const auto route = weakRoute.lock();
                const auto head = weakHead.lock();
                if (announced && route && head && head->isHeadLoaded())
                    head->updateValuesAndRedrawView();
            });
        });
}
