#pragma once

#include "TransitionTestSupport.h"

namespace transitiontest {

// An opaque slide colour darkened (or brightened) by the colour factor v.
inline QColor shaded(const QColor &color, double v)
{
    const auto channel = [v](int c) { return std::clamp(int(std::lround(c * v)), 0, 255); };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()), 255);
}

} // namespace transitiontest
