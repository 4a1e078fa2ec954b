/*
 * Computes frame timing directly from a rate given as a double, with no state of its own.
 */
#include "SVExportFramerateMixin.h"

#include "engine/SVEngineProtocol.h"
#include "engine/SVEngineSlideObject.h"

#include <cmath>

SVTime SVExportFramerateMixin::exportFrameDuration(double framerate)
{
    // Rounding makes 23.976 and 23.98 both 2398, so either gets the exact duration.
    const auto n = static_cast<int32_t>(std::round(framerate * 100.0));
    switch (n) {
    case 2398:
        return SVTime(1001, 24000);
    case 2997:
        return SVTime(1001, 30000);
    case 5994:
        return SVTime(1001, 60000);
    default:
        // A rate that rounds to nothing has no frames; one second keeps the arithmetic defined.
        return n > 0 ? SVTime(100, n) : SVTime(1, 1);
    }
}

int64_t SVExportFramerateMixin::frameCount(const SVEngineProtocol &engine, double framerate, double extraSeconds)
{
    const auto &slides = engine.slideObjects();
    const int closing = engine.count();
    // The closing object sits at index count(); without it there is no end to measure and the
    // export has no frames.
    if (closing < 0 || static_cast<size_t>(closing) >= slides.size())
        return 0;
    const double end = slides[static_cast<size_t>(closing)]->checkpointTime().seconds();
    // Uses the rate as passed, not the rounded hundredths: 10 s at 23.976 is 239.76, so 240
    // frames.
    return static_cast<int64_t>(std::ceil((end + extraSeconds) * framerate));
}
