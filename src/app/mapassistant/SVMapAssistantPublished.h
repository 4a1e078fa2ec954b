#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"

#include <mutex>
#include <utility>

// One published value of the map assistant's state objects. Setting it first announces the change
// (willSet, then the owner's objectWillChange) while the old value can still be read, which is when the
// undo observers record it; then it stores the value and publishes it (didSet). A value equal to the stored
// one is stored without announcements, so that observers that write back cannot feed themselves. Main
// thread only.
template <class T> class SVMapPublished {
public:
    // With a lock, load() may be called from any thread: the value is stored under it.
    SVMapPublished(platform::Subject<> &objectWillChange, T initial, std::mutex *lock = nullptr)
        : m_objectWillChange(objectWillChange), m_value(std::move(initial)), m_lock(lock)
    {
    }
    SVMapPublished(const SVMapPublished &) = delete;
    SVMapPublished &operator=(const SVMapPublished &) = delete;

    const T &value() const { return m_value; }
    // A copy, taken under the lock when there is one.
    T load() const
    {
        if (!m_lock)
            return m_value;
        const std::lock_guard guard(*m_lock);
        return m_value;
    }
    // Answers whether the value changed.
    bool set(T value)
    {
        if (value == m_value)
            return false;
        m_willSet.send();
        m_objectWillChange.send();
        if (m_lock) {
            const std::lock_guard guard(*m_lock);
            m_value = std::move(value);
        } else {
            m_value = std::move(value);
        }
        m_didSet.send(m_value);
        return true;
    }
    // Before each change, with the old value still stored.
    platform::Publisher<> &willSet() { return m_willSet; }
    // After each change, with the new value.
    platform::Publisher<T> &didSet() { return m_didSet; }
    // The current value at once, then every new one.
    [[nodiscard]] platform::Cancellable sink(typename platform::Publisher<T>::Handler handler)
    {
        handler(m_value);
        return m_didSet.sink(std::move(handler));
    }

private:
    platform::Subject<> &m_objectWillChange;
    T m_value;
    std::mutex *m_lock;
    platform::Subject<> m_willSet;
    platform::Subject<T> m_didSet;
};
