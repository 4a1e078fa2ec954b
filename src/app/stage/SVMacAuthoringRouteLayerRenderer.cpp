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
    return route->sinkIsRouteLoaded([weakRoute = std::weak_ptr(route), weakHead = std::weak_ptr(head)](const bool &) {
        platform::DispatchQueue::main().async([weakRoute, weakHead] {
            const auto route = weakRoute.lock();
            const auto head = weakHead.lock();
            if (route && head && route->isRouteLoaded() && head->isHeadLoaded())
                head->updateValuesAndRedrawView();
        });
    });
}
