#pragma once

#include <utility>

namespace platform {

// Holds the recursive lock tied to an object for its lifetime. Locks exist only while in use, so any
// number of objects can be synchronized on without keeping one lock per object alive.
class SynchronizedScope {
public:
    explicit SynchronizedScope(const void *object);
    ~SynchronizedScope();

    SynchronizedScope(const SynchronizedScope &) = delete;
    SynchronizedScope &operator=(const SynchronizedScope &) = delete;

private:
    const void *m_object;
    void *m_entry;
};

// Runs the function under the object's recursive lock and answers its result.
template <class Function> decltype(auto) synchronized(const void *object, Function &&function)
{
    SynchronizedScope scope(object);
    return std::forward<Function>(function)();
}

} // namespace platform
