/*
 * Guards the weakly held view with a mutex and marks the renderer loaded inside a group scope.
 */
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
    // Left on return, after the flag is set, so whoever waits for the group finds isLoaded() true.
    const GroupScope scope(group);
    m_isLoaded = true;
}

SVMetalRenderer::GroupScope::GroupScope(platform::DispatchGroup *group) : m_group(group)
{
    if (m_group)
        m_group->enter();
}

SVMetalRenderer::GroupScope::~GroupScope()
{
    if (m_group)
        m_group->leave();
}
