#pragma once

#include "engine/SVTime.h"

#include <memory>
#include <mutex>
#include <optional>

class SVMetalContext;

// What every stage view shares: it tells the playback diagnostics how long each displayed frame lasted, in
// ticks of 1/60 s since the previous frame, so that dropped frames show as longer durations.
class SVMetalViewMixin {
public:
    virtual ~SVMetalViewMixin() = default;

    // The view's GPU state, through which its renderers draw; none for a view without a GPU context.
    virtual std::shared_ptr<SVMetalContext> context() const { return nullptr; }

    // With the frame's time at timescale 60; the first frame only starts the count. The duration reaches
    // the shared diagnostics controller on the main queue.
    void detectDroppedFrames(const SVTime &frameTime);

private:
    std::mutex m_mutex;
    std::optional<int64_t> m_previousTick;
};
