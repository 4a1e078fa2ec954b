/*
 * Counts whole frames first and then splits them into hours, minutes, seconds and left-over
 * frames.
 */
#include "SVTimecodeString.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString timecodeString(double seconds, int fps)
{
    // Beyond this the frame count no longer fits 64 bits.
    const double limit = static_cast<double>(std::numeric_limits<qint64>::max() / 1000) / std::max(fps, 1);
    if (!std::isfinite(seconds) || fps < 1 || std::abs(seconds) > limit)
        return QStringLiteral("--:--:--:--");
    // The small addition makes up for binary rounding: 0.29 s at 100 fps multiplies to just under
    // 29 and would otherwise floor to 28.
    const auto frames = static_cast<qint64>(std::floor(std::abs(seconds) * fps + 1e-9));
    const qint64 total = frames / fps;
    // The highest frame number sets the width: 119 at 120 fps needs three digits, and lower rates
    // keep at least two.
    const int frameDigits = static_cast<int>(QString::number(fps - 1).size());
    return QStringLiteral("%1%2:%3:%4:%5")
        .arg(seconds < 0 && frames > 0 ? QStringLiteral("-") : QString())
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % fps, std::max(2, frameDigits), 10, QLatin1Char('0'));
}
