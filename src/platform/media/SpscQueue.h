#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A bounded queue of plain structs from one thread to one other, without a lock: the writer fills the slot
// it is given and commits it, the reader looks at the oldest committed one and pops it. Neither waits for the
// other; a full queue takes nothing, an empty one gives nothing.
template <typename T> class SpscQueue {
public:
    explicit SpscQueue(size_t capacity) : m_slots(capacity > 0 ? capacity : 1) {}
    SpscQueue(const SpscQueue &) = delete;
    SpscQueue &operator=(const SpscQueue &) = delete;

    size_t capacity() const { return m_slots.size(); }

    // Writer: the slot to fill next, none while the queue is full; then commit().
    T *slotToFill()
    {
        const uint64_t written = m_written.load(std::memory_order_relaxed);
        if (written - m_read.load(std::memory_order_acquire) >= m_slots.size())
            return nullptr;
        return &m_slots[written % m_slots.size()];
    }
    void commit() { m_written.store(m_written.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool push(const T &value)
    {
        T *slot = slotToFill();
        if (!slot)
            return false;
        *slot = value;
        commit();
        return true;
    }

    // Reader: the oldest committed slot, none while the queue is empty; then pop().
    T *front()
    {
        const uint64_t read = m_read.load(std::memory_order_relaxed);
        if (read == m_written.load(std::memory_order_acquire))
            return nullptr;
        return &m_slots[read % m_slots.size()];
    }
    // The slot `ahead` places behind the oldest, none past the newest committed one.
    T *peek(size_t ahead)
    {
        const uint64_t read = m_read.load(std::memory_order_relaxed);
        if (read + ahead >= m_written.load(std::memory_order_acquire))
            return nullptr;
        return &m_slots[(read + ahead) % m_slots.size()];
    }
    void pop() { m_read.store(m_read.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool pop(T &value)
    {
        T *slot = front();
        if (!slot)
            return false;
        value = *slot;
        pop();
        return true;
    }

    // Where a slot lies in the queue's storage: for storage kept beside it.
    size_t indexOf(const T *slot) const { return size_t(slot - m_slots.data()); }

private:
    std::vector<T> m_slots;
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_read{0};
};

} // namespace platform
