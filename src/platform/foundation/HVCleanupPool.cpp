#include "HVCleanupPool.h"

#include <utility>

void HVCleanupPool::registerCleanup(const std::weak_ptr<void> &object, std::function<void()> action)
{
    if (action)
        m_actions.push_back({object, std::move(action)});
}

void HVCleanupPool::cleanup()
{
    // Taken first, so that an action may register again or run cleanup() itself.
    const std::vector<Entry> actions = std::exchange(m_actions, {});
    for (const Entry &entry : actions) {
        if (const auto object = entry.object.lock())
            entry.action();
    }
}
