#include "CancellableSet.h"

namespace platform {

void CancellableSet::insert(Cancellable token)
{
    if (!token.isEmpty())
        m_tokens.push_back(std::move(token));
}

void CancellableSet::cancelAll() noexcept
{
    // Ending a subscription may run code that touches this set again; start from a detached list.
    std::vector<Cancellable> tokens = std::move(m_tokens);
    m_tokens.clear();
    tokens.clear();
}

} // namespace platform
