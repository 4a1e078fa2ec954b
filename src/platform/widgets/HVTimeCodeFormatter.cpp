#include "HVTimeCodeFormatter.h"

#include <cmath>
#include <limits>

HVTimeCodeFormatter &HVTimeCodeFormatter::timecodeFormatter()
{
    static HVTimeCodeFormatter shared;
    return shared;
}

std::optional<QString> HVTimeCodeFormatter::string(double seconds) const
{
    // Beyond this the whole hundredths no longer fit a 64-bit count.
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 1000);
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit)
        return std::nullopt;
    const bool negative = seconds < 0;
    const double magnitude = std::fabs(seconds);
    const auto hundredths = m_allowsFloats ? qint64(std::floor(magnitude * 100.0 + 1e-7)) : qint64(magnitude) * 100;
    const qint64 whole = hundredths / 100;
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(negative && hundredths > 0 ? QStringLiteral("-") : QString())
                       .arg(whole / 3600)
                       .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (m_allowsFloats)
        text += QStringLiteral(".%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return text;
}
