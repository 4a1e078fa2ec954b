/*
 * Turns frame times into whole ticks and reports the distance between neighbouring frames.
 */
#include "SVMetalViewMixin.h"

#include "engine/SVPlaybackDiagnosticsController.h"
#include "platform/foundation/DispatchQueue.h"

#include <cmath>

void SVMetalViewMixin::detectDroppedFrames(const SVTime &frameTime)
{
    // Rounding absorbs small errors in the seconds: frames at 1.0 s and 1.05 s are ticks 60 and
    // 63, reported as 3/60 = 0.05 s.
    const auto tick = static_cast<int64_t>(std::llround(frameTime.seconds() * 60.0));
    std::optional<int64_t> ticks;
    {
        std::lock_guard lock(m_mutex);
        if (m_previousTick)
            ticks = tick - *m_previousTick;
        m_previousTick = tick;
    }
    if (!ticks)
        return;
    const double duration = static_cast<double>(*ticks) / 60.0;
    platform::DispatchQueue::main().async(
        [duration] { SVPlaybackDiagnosticsController::shared().setFrameDuration(duration); });
}
