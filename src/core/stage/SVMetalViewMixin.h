#pragma once

#include "engine/SVTime.h"

#include <mutex>
#include <optional>

// What every stage view shares: it tells the playback diagnostics how long each displayed frame lasted, in
// ticks of 1/60 s since the previous frame, so that dropped frames show as longer durations.
class SVMetalViewMixin {
public:
    virtual ~SVMetalViewMixin() = default;

    // With the frame's time at timescale 60; the first frame only starts the count. The duration reaches
    // the shared diagnostics controller on the main queue.
    void detectDroppedFrames(const SVTime &frameTime);

private:
    std::mutex m_mutex;
    std::optional<int64_t> m_previousTick;
};
