#include "SVMetalRenderer.h"

#include "platform/foundation/DispatchGroup.h"

std::shared_ptr<SVStageViewProtocol> SVMetalRenderer::view() const
{
    std::lock_guard lock(m_viewMutex);
    return m_view.lock();
}

void SVMetalRenderer::setView(const std::shared_ptr<SVStageViewProtocol> &view)
{
    std::lock_guard lock(m_viewMutex);
    m_view = view;
}

void SVMetalRenderer::load(platform::DispatchGroup *group)
{
    if (group)
        group->enter();
    loadResources();
    m_isLoaded = true;
    if (group)
        group->leave();
}
