#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

// The latest value of a plain struct handed from one thread to another without a lock: the writer fills a
// slot of its own and publishes it, the reader takes the latest one published when it likes; neither ever
// waits for the other, and a value published twice before the reader looks is read once, as the later one.
// One writer and one reader at a time (callers on either side that share it serialise among themselves).
template <typename T> class TripleBuffer {
public:
    TripleBuffer() = default;
    explicit TripleBuffer(const T &initial) : m_slots{initial, initial, initial} {}
    TripleBuffer(const TripleBuffer &) = delete;
    TripleBuffer &operator=(const TripleBuffer &) = delete;

    // Writer: the slot to fill, whole (it holds an older value), then publish().
    T &back() { return m_slots[m_back]; }
    void publish() { m_back = m_middle.exchange(uint8_t(m_back | fresh), std::memory_order_acq_rel) & index; }
    void publish(const T &value)
    {
        back() = value;
        publish();
    }

    // Reader: takes the latest published value, if one came since the last look; answers whether one did.
    bool update()
    {
        if (!(m_middle.load(std::memory_order_relaxed) & fresh))
            return false;
        m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & index;
        return true;
    }
    // The value taken last (the initial one before any).
    const T &front() const { return m_slots[m_front]; }
    T &front() { return m_slots[m_front]; }

private:
    static constexpr uint8_t index = 3;
    static constexpr uint8_t fresh = 4;

    std::array<T, 3> m_slots{};
    uint8_t m_back = 0;
    std::atomic<uint8_t> m_middle{1};
    uint8_t m_front = 2;
};

} // namespace platform
