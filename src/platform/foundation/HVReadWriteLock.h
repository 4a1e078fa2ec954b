#pragma once

#include <QString>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace platform {

// Many readers or one writer. Not re-entrant: a writer must not take the lock again, nor a reader
// ask to write.
class HVReadWriteLock {
public:
    explicit HVReadWriteLock(const QString &label) : m_label(label) {}

    QString label() const { return m_label; }

    template <class Function> decltype(auto) read(Function &&function) const
    {
        std::shared_lock lock(m_mutex);
        return std::forward<Function>(function)();
    }

    template <class Function> decltype(auto) write(Function &&function)
    {
        std::unique_lock lock(m_mutex);
        return std::forward<Function>(function)();
    }

    HVReadWriteLock(const HVReadWriteLock &) = delete;
    HVReadWriteLock &operator=(const HVReadWriteLock &) = delete;

private:
    QString m_label;
    mutable std::shared_mutex m_mutex;
};

} // namespace platform
