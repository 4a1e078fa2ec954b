#pragma once

#include <QDateTime>

namespace platform {

// The wall-clock time in seconds since the epoch, with millisecond resolution: what durations of progress
// displays and log lines are measured with.
inline double absoluteTime()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace platform
