/*
 * Turns frame rates given as hundredths or as a stored real into whole-number fractions, and
 * derives a frame's duration and a slideshow's frame count from them. Input outside the usable
 * range becomes the invalid rate, which stores as not-a-number and counts no frames.
 */
#include "SVFrameRate.h"

#include "SVEngineProtocol.h"
#include "SVEngineSlideObject.h"

#include <cmath>
#include <limits>

SVFrameRate SVFrameRate::fromHundredths(int64_t hundredths)
{
    if (hundredths <= 0 || hundredths > std::numeric_limits<int32_t>::max())
        return SVFrameRate(0);
    return SVFrameRate(int32_t(hundredths), 100);
}

SVFrameRate SVFrameRate::fromStored(double framesPerSecond)
{
    const double thousandths = std::round(framesPerSecond * 1000.0);
    // Checked before the cast, which is undefined for values that do not fit. The bound is ten
    // times the 32-bit limit because a multiple of ten is still divided down to hundredths.
    if (!std::isfinite(thousandths) || thousandths <= 0.0 || thousandths > 10.0 * std::numeric_limits<int32_t>::max())
        return SVFrameRate(0);
    const auto whole = static_cast<int64_t>(thousandths);
    if (whole % 10 == 0)
        return fromHundredths(whole / 10);
    if (whole > std::numeric_limits<int32_t>::max())
        return SVFrameRate(0);
    return SVFrameRate(int32_t(whole), 1000);
}

double SVFrameRate::stored() const
{
    return isValid() ? framesPerSecond() : std::numeric_limits<double>::quiet_NaN();
}

SVTime SVFrameRate::frameDuration() const
{
    // Both 23.976 (23976/1000) and 23.98 (2398/100) round to 2398 and so share one duration.
    switch (hundredths()) {
    case 2398:
        return SVTime(1001, 24000);
    case 2997:
        return SVTime(1001, 30000);
    case 5994:
        return SVTime(1001, 60000);
    default:
        return isValid() ? SVTime(m_seconds, m_frames) : SVTime(1, 1);
    }
}

int64_t SVFrameRate::frameCount(const SVEngineProtocol &engine, double extraSeconds) const
{
    const auto &slides = engine.slideObjects();
    const int closing = engine.count();
    // The slide object at index count() marks the end, so the list must be longer than count().
    if (closing < 0 || static_cast<size_t>(closing) >= slides.size())
        return 0;
    const double end = slides[static_cast<size_t>(closing)]->checkpointTime().seconds();
    return static_cast<int64_t>(std::ceil((end + extraSeconds) * framesPerSecond()));
}
