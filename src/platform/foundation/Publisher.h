#pragma once

#include "Cancellable.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The subscribing side of an event stream. Subscribers are called synchronously, in subscription order,
// on the thread that sends; a publisher with no subscriber costs one empty pointer and its sends return
// at once. Main thread only, like the model it serves.
template <class... Args> class Publisher {
public:
    using Handler = std::function<void(const Args &...)>;

    Publisher(const Publisher &) = delete;
    Publisher &operator=(const Publisher &) = delete;

    // The subscription lasts as long as the returned token.
    [[nodiscard]] Cancellable sink(Handler handler)
    {
        if (!m_state)
            m_state = std::make_shared<State>();
        auto subscriber = std::make_shared<Subscriber>(Subscriber{std::move(handler), true});
        m_state->subscribers.push_back(subscriber);
        return Cancellable(std::make_unique<Subscription>(m_state, std::move(subscriber)));
    }

    bool hasSubscribers() const { return m_state && !m_state->subscribers.empty(); }

protected:
    Publisher() = default;
    Publisher(Publisher &&) noexcept = default;
    Publisher &operator=(Publisher &&) noexcept = default;
    ~Publisher() = default;

    void deliver(const Args &...args) const
    {
        if (!hasSubscribers())
            return;
        // Handlers may subscribe or cancel while we deliver; they act on the next send. A lone subscriber,
        // the common case, is held without copying the list.
        if (m_state->subscribers.size() == 1) {
            const std::shared_ptr<Subscriber> subscriber = m_state->subscribers.front();
            if (subscriber->active)
                subscriber->handler(args...);
            return;
        }
        const auto subscribers = m_state->subscribers;
        for (const auto &subscriber : subscribers) {
            if (subscriber->active)
                subscriber->handler(args...);
        }
    }

private:
    struct Subscriber {
        Handler handler;
        bool active;
    };
    struct State {
        std::vector<std::shared_ptr<Subscriber>> subscribers;
    };
    class Subscription final : public Cancellable::Handle {
    public:
        Subscription(const std::shared_ptr<State> &state, std::shared_ptr<Subscriber> subscriber)
            : m_state(state), m_subscriber(std::move(subscriber))
        {
        }
        ~Subscription() override
        {
            m_subscriber->active = false;
            if (auto state = m_state.lock())
                std::erase(state->subscribers, m_subscriber);
        }

    private:
        std::weak_ptr<State> m_state;
        std::shared_ptr<Subscriber> m_subscriber;
    };

    std::shared_ptr<State> m_state;
};

} // namespace platform
