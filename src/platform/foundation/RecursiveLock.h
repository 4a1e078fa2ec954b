#pragma once

#include <mutex>
#include <utility>

namespace platform {

// A lock the holding thread may take again; each lock() needs its unlock().
class RecursiveLock {
public:
    RecursiveLock() = default;

    void lock() { m_mutex.lock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

    template <class Function> decltype(auto) withLock(Function &&function)
    {
        std::lock_guard guard(m_mutex);
        return std::forward<Function>(function)();
    }

    // So that std::lock_guard and std::unique_lock accept it.
    bool try_lock() { return tryLock(); }

    RecursiveLock(const RecursiveLock &) = delete;
    RecursiveLock &operator=(const RecursiveLock &) = delete;

private:
    std::recursive_mutex m_mutex;
};

} // namespace platform
