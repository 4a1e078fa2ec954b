#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// Thins a stream of growing values, such as the distance of a drag, to at most one delivery per
// interval. onBegan runs once, before the first delivery; each delivery hands onChanged how far the value
// has grown since the previous one (the first counts from zero), so that adding up the deliveries gives
// the last value sent; finish() delivers what is still pending, then runs onEnded once. Nothing is
// delivered when the value has not grown. Main thread only.
template <class T> class HVValueThrottler {
public:
    HVValueThrottler(std::chrono::milliseconds interval, std::function<void()> onBegan,
                     std::function<void(T)> onChanged, std::function<void()> onEnded)
        : m_interval(interval), m_onBegan(std::move(onBegan)), m_onChanged(std::move(onChanged)),
          m_onEnded(std::move(onEnded))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { deliver(); });
    }
    HVValueThrottler(const HVValueThrottler &) = delete;
    HVValueThrottler &operator=(const HVValueThrottler &) = delete;

    void send(T value)
    {
        if (m_finished)
            return;
        if (!m_began) {
            m_began = true;
            if (m_onBegan)
                m_onBegan();
        }
        m_sent = value;
        if (m_timer.isActive())
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!m_lastDelivery || now - *m_lastDelivery >= m_interval) {
            deliver();
            return;
        }
        m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_interval - (now - *m_lastDelivery)));
    }

    void finish()
    {
        if (m_finished)
            return;
        m_timer.stop();
        deliver();
        m_finished = true;
        if (m_began && m_onEnded)
            m_onEnded();
    }

    bool isFinished() const { return m_finished; }

private:
    void deliver()
    {
        const T growth = m_sent - m_delivered;
        if (growth == T{})
            return;
        m_delivered = m_sent;
        m_lastDelivery = std::chrono::steady_clock::now();
        if (m_onChanged)
            m_onChanged(growth);
    }

    std::chrono::milliseconds m_interval;
    std::function<void()> m_onBegan;
    std::function<void(T)> m_onChanged;
    std::function<void()> m_onEnded;
    QTimer m_timer;
    T m_sent{};
    T m_delivered{};
    std::optional<std::chrono::steady_clock::time_point> m_lastDelivery;
    bool m_began = false;
    bool m_finished = false;
};

} // namespace platform
