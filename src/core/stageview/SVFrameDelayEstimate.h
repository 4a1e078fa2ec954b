#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

// How long frames usually take from their tick to the window system: the mean of the middle half of the
// last frames' delays. A frame held up now and then (the machine busy for a moment) leaves it where it
// was, so that the music, which keeps step with it, does not skip back and forth; a stage that stays
// slower moves it within three quarters of the window's frames, and one whose delays spread evenly is
// given their mean, which the frames are seen at on the whole.
//
// Any thread records and reads.
class SVFrameDelayEstimate {
public:
    static constexpr int window = 31;
    // A frame held up longer than this (a window being placed) says nothing of the usual delay, nor does
    // one this far ahead of its time (a clock that is not the steady one). Delays below zero are kept.
    static constexpr std::chrono::milliseconds outlierLimit{250};
    // The frames it takes to know the usual delay: the first frames of a view just shown (its surface being
    // made, its window placed) come late by far more than the later ones, and of this many the quarter
    // left out at each end holds the first three.
    static constexpr int framesToLearn = 12;

    void record(std::chrono::nanoseconds delay);
    // Zero before the first frame.
    std::chrono::nanoseconds current() const
    {
        return std::chrono::nanoseconds(m_current.load(std::memory_order_relaxed));
    }
    // Whether framesToLearn frames have been recorded.
    bool hasLearnt() const { return m_learnt.load(std::memory_order_relaxed); }

private:
    std::mutex m_lock; // over the recorded delays
    std::array<int64_t, window> m_delays{};
    int m_count = 0;
    int m_next = 0;
    std::atomic<int64_t> m_current{0};
    std::atomic<bool> m_learnt{false};
};
