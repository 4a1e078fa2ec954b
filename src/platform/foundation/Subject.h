#pragma once

#include "Publisher.h"

#include <mutex>

namespace platform {

// A publisher that its owner sends through; hand out the Publisher base to those who only subscribe.
template <class... Args> class Subject : public Publisher<Args...> {
public:
    Subject() = default;
    Subject(Subject &&) noexcept = default;
    Subject &operator=(Subject &&) noexcept = default;

    void send(const Args &...args) const { this->deliver(args...); }
};

// A subject that keeps the last value it sent: a new subscriber hears the current value at once, then
// every later one. Main thread only.
template <class T> class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial = T()) : m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    [[nodiscard]] Cancellable sink(typename Publisher<T>::Handler handler)
    {
        handler(m_value);
        return m_subject.sink(std::move(handler));
    }
    void send(const T &value)
    {
        m_value = value;
        m_subject.send(m_value);
    }

private:
    T m_value;
    Subject<T> m_subject;
};

// A subject that sends on one thread while subscriptions begin and end on others: subscribing,
// cancelling and sending take one lock. Handlers run with the lock held, so a handler may subscribe or
// cancel on its own thread but must not wait for another thread that does.
template <class... Args> class LockedSubject {
public:
    LockedSubject() = default;
    LockedSubject(const LockedSubject &) = delete;
    LockedSubject &operator=(const LockedSubject &) = delete;

    [[nodiscard]] Cancellable sink(typename Publisher<Args...>::Handler handler)
    {
        const std::lock_guard lock(m_shared->mutex);
        return Cancellable(std::make_unique<Subscription>(m_shared, m_shared->subject.sink(std::move(handler))));
    }

    void send(const Args &...args) const
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->subject.send(args...);
    }

private:
    struct Shared {
        std::recursive_mutex mutex;
        Subject<Args...> subject;
    };
    class Subscription final : public Cancellable::Handle {
    public:
        Subscription(std::shared_ptr<Shared> shared, Cancellable inner)
            : m_shared(std::move(shared)), m_inner(std::move(inner))
        {
        }
        ~Subscription() override
        {
            const std::lock_guard lock(m_shared->mutex);
            m_inner.cancel();
        }

    private:
        std::shared_ptr<Shared> m_shared;
        Cancellable m_inner;
    };

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace platform
