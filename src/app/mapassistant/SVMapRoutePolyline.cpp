/*
 * Converts a run's opacity to text and back without regard to the user's locale, so the decimal
 * sign is a point both ways.
 */
#include "SVMapRoutePolyline.h"

#include <array>
#include <charconv>
#include <cmath>

QString SVMapRoutePolyline::opacityText(double opacity)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), opacity);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    // Gives "1" its ".0"; a text with an exponent, such as "1e-07", stays as it is.
    if (std::isfinite(opacity) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

std::optional<double> SVMapRoutePolyline::opacity(const QString &subtitle)
{
    bool ok = false;
    const double value = subtitle.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
