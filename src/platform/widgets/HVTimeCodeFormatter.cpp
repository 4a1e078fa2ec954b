/*
 * string() turns seconds into clock text and seconds() reads typed text back. Both refuse times
 * beyond largestTime, so a time that was read can be shown. Formatting works on a whole count of
 * hundredths, which keeps all fields consistent with one another.
 */
#include "HVTimeCodeFormatter.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Beyond this the whole hundredths no longer fit a 64-bit count.
constexpr double largestTime = double(std::numeric_limits<qint64>::max() / 1000);

} // namespace

HVTimeCodeFormatter &HVTimeCodeFormatter::timecodeFormatter()
{
    static HVTimeCodeFormatter shared;
    return shared;
}

std::optional<QString> HVTimeCodeFormatter::string(double seconds) const
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestTime)
        return std::nullopt;
    const bool negative = seconds < 0;
    const double magnitude = std::fabs(seconds);
    // Hundredths are cut, not rounded. The small addition makes up for binary fractions: 0.29 *
    // 100 comes out just below 29 and would show as 28.
    const auto hundredths = m_allowsFloats ? qint64(std::floor(magnitude * 100.0 + 1e-7)) : qint64(magnitude) * 100;
    const qint64 whole = hundredths / 100;
    // 3723.5 seconds give 372350 hundredths and "1:02:03.50". The minus is left out when nothing
    // but zeros would follow, as for -0.004.
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(negative && hundredths > 0 ? QStringLiteral("-") : QString())
                       .arg(whole / 3600)
                       .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (m_allowsFloats)
        text += QStringLiteral(".%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return text;
}

std::optional<double> HVTimeCodeFormatter::seconds(const QString &text) const
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,18}$"));
    static const QRegularExpression fractional(QStringLiteral("^([0-9]{1,18}(\\.[0-9]*)?|\\.[0-9]+)$"));
    QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative || trimmed.startsWith(QLatin1Char('+')))
        trimmed.remove(0, 1);
    // Splitting an empty text still gives one empty field, so back() is valid and the pattern then
    // refuses it.
    const QStringList fields = trimmed.split(QLatin1Char(':'));
    if (fields.size() > 3 || !fractional.match(fields.back()).hasMatch())
        return std::nullopt;
    double total = 0;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const bool last = index == fields.size() - 1;
        if (!last && !whole.match(fields[index]).hasMatch())
            return std::nullopt;
        const double value = fields[index].toDouble();
        // Every field after the first counts up to 60 only.
        if (index > 0 && value >= 60)
            return std::nullopt;
        // "1:02:03.5" runs through 1, 62 and 3723.5.
        total = total * 60 + value;
    }
    if (!std::isfinite(total) || total > largestTime)
        return std::nullopt;
    return negative ? -total : total;
}
