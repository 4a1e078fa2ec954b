#pragma once

#include "engine/SVTime.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The rhythm of a stage view on screen: a thread of its own that calls its output once per display
// refresh with the display time of the tick. A view that renders on this thread swaps with a swap
// interval of 1, which holds the thread at the display's refresh; the link also keeps to the refresh
// period by the monotonic clock, for displays that do not hold swaps back (a virtual X server), ticking on
// the clock's refresh grid (whole periods since its zero), as a display's refreshes come.
class SVDisplayLink {
public:
    using Output = std::function<void(const SVTime &displayTime)>;

    // Starts at once; `refreshRate` in Hz (60 when it is not a positive number).
    SVDisplayLink(double refreshRate, Output output);
    // Stops and waits for the thread.
    ~SVDisplayLink();
    SVDisplayLink(const SVDisplayLink &) = delete;
    SVDisplayLink &operator=(const SVDisplayLink &) = delete;

    // No further ticks once it returns; from the link's own thread it only asks the thread to end.
    void stop();
    bool isLinkThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    int64_t tickCount() const;

    // A monotonic host time at timescale 60, rounded half away from zero.
    static SVTime displayTime(std::chrono::nanoseconds hostTime);
    static std::chrono::nanoseconds hostTimeNow();

    // The first refresh on the grid of `refreshRate` after `time` (steady-clock time since its zero).
    static std::chrono::nanoseconds nextRefresh(std::chrono::nanoseconds time, double refreshRate);

private:
    void run();

    const double m_refreshRate;
    const Output m_output;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    int64_t m_ticks = 0;
    std::thread m_thread;
};
