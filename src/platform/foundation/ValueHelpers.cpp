#include "ValueHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

std::int64_t intValidating(double value, std::int64_t fallbackValue)
{
    // 2^63 is exact as a double; every double below it and at or above -2^63 truncates into range.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return fallbackValue;
    return static_cast<std::int64_t>(value);
}

QString shortestString(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString decimalString(double value)
{
    QString text = shortestString(value);
    const bool whole = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (whole)
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> doubleFromString(QStringView text)
{
    if (text.startsWith(u'+')) {
        text = text.mid(1);
        if (text.startsWith(u'-'))
            return std::nullopt;
    }
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    char buffer[65];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        buffer[i] = static_cast<char>(c);
    }
    double value = 0;
    const char *end = buffer + text.size();
    const auto result = std::from_chars(buffer, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

QString pointString(const QPointF &point)
{
    return u'{' + shortestString(point.x()) + QStringLiteral(", ") + shortestString(point.y()) + u'}';
}

std::optional<QPointF> pointFromString(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(u'{') || !text.endsWith(u'}'))
        return std::nullopt;
    const QStringView inner = text.mid(1, text.size() - 2);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const auto x = doubleFromString(inner.left(comma).trimmed());
    const auto y = doubleFromString(inner.mid(comma + 1).trimmed());
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

} // namespace platform
