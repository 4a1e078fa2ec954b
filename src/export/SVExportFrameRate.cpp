/*
 * Holds a rate as whole hundredths and derives frame durations and counts from it. Both factories
 * turn unusable input into 0, which the other methods recognise as invalid.
 */
#include "SVExportFrameRate.h"

#include "engine/SVEngineProtocol.h"
#include "engine/SVEngineSlideObject.h"

#include <cmath>
#include <limits>

SVExportFrameRate SVExportFrameRate::fromHundredths(int64_t hundredths)
{
    // The hundredths become a timescale, an int32_t.
    if (hundredths <= 0 || hundredths > std::numeric_limits<int32_t>::max())
        return SVExportFrameRate(0);
    return SVExportFrameRate(static_cast<int32_t>(hundredths));
}

SVExportFrameRate SVExportFrameRate::fromStored(double framesPerSecond)
{
    const double hundredths = std::round(framesPerSecond * 100.0);
    // Checked while still a double, because converting a value outside the int32_t range is
    // undefined.
    if (!std::isfinite(hundredths) || hundredths <= 0.0 || hundredths > std::numeric_limits<int32_t>::max())
        return SVExportFrameRate(0);
    return SVExportFrameRate(static_cast<int32_t>(hundredths));
}

double SVExportFrameRate::stored() const
{
    return isValid() ? framesPerSecond() : std::numeric_limits<double>::quiet_NaN();
}

SVTime SVExportFrameRate::frameDuration() const
{
    switch (m_hundredths) {
    case 2398:
        return SVTime(1001, 24000);
    case 2997:
        return SVTime(1001, 30000);
    case 5994:
        return SVTime(1001, 60000);
    default:
        // 2500 gives 100/2500, which is 1/25 of a second.
        return isValid() ? SVTime(100, m_hundredths) : SVTime(1, 1);
    }
}

int64_t SVExportFrameRate::frameCount(const SVEngineProtocol &engine, double extraSeconds) const
{
    const auto &slides = engine.slideObjects();
    const int closing = engine.count();
    // count() serves as the index of the closing object, whose checkpoint marks the end of the
    // show.
    if (closing < 0 || static_cast<size_t>(closing) >= slides.size())
        return 0;
    const double end = slides[static_cast<size_t>(closing)]->checkpointTime().seconds();
    // An end at 10 s plus 0.51 s at 30 is 315.3, so 316 frames; an invalid rate gives 0.
    return static_cast<int64_t>(std::ceil((end + extraSeconds) * framesPerSecond()));
}
