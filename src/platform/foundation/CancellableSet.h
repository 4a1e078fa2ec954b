#pragma once

#include "Cancellable.h"

#include <vector>

namespace platform {

// A bag of tokens that lives as long as its owner; clearing or destroying it ends every subscription.
class CancellableSet {
public:
    CancellableSet() = default;
    CancellableSet(CancellableSet &&) noexcept = default;
    CancellableSet &operator=(CancellableSet &&) noexcept = default;
    ~CancellableSet() { cancelAll(); }

    void insert(Cancellable token);
    void cancelAll() noexcept;
    std::size_t size() const noexcept { return m_tokens.size(); }
    bool isEmpty() const noexcept { return m_tokens.empty(); }

private:
    std::vector<Cancellable> m_tokens;
};

} // namespace platform
