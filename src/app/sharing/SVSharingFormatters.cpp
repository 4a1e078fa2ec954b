/*
 * Turns byte counts and durations into localized text and estimates the time a job still needs.
 * The functions keep no state and answer out-of-range input with a zero text or no value.
 */
#include "SVSharingFormatters.h"

#include "SVMacSharingCoordinator.h"

#include <QStringList>
#include <cmath>

namespace sharingformat {

QString byteCount(int64_t bytes)
{
    if (bytes <= 0)
        return sharingText("Format.bytes", "%1 bytes").arg(0);
    if (bytes < 1000)
        return (bytes == 1 ? sharingText("Format.byte", "%1 byte") : sharingText("Format.bytes", "%1 bytes"))
            .arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    // Each pass moves up one unit: 1,500,000 bytes start as 1500 KB and become 1.5 MB. The bound
    // on unit keeps the index inside the array, so sizes beyond PB stay in PB with a larger
    // number.
    while (value >= 999.95 && unit < 4) {
        value /= 1000.0;
        ++unit;
    }
    // One decimal below 100 of a unit ("1.5 MB", "12.3 GB"), whole numbers above.
    const QString number = value < 99.95 ? QString::number(value, 'f', 1) : QString::number(std::round(value), 'f', 0);
    return number + u' ' + QString::fromLatin1(units[unit]);
}

QString approximateDuration(double seconds)
{
    // Infinity and NaN count as zero. The cap below keeps the conversion to int64_t in range.
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0.0;
    const bool negative = rounded < 0;
    const int64_t total = int64_t(std::min(std::abs(rounded), 9.0e15));
    const int64_t hours = total / 3600;
    const int64_t minutes = total / 60 % 60;
    const int64_t secs = total % 60;
    QStringList parts;
    // The sign goes on every part: -61 seconds gives "about -1 minute, -1 second".
    const auto add = [&](int64_t count, const char *oneKey, const char *one, const char *manyKey, const char *many) {
        const QString text = count == 1 ? sharingText(oneKey, one) : sharingText(manyKey, many);
        parts << text.arg(negative ? -count : count);
    };
    if (hours > 0)
        add(hours, "Format.hour", "%1 hour", "Format.hours", "%1 hours");
    if (minutes > 0)
        add(minutes, "Format.minute", "%1 minute", "Format.minutes", "%1 minutes");
    if (secs > 0 || parts.isEmpty())
        add(secs, "Format.second", "%1 second", "Format.seconds", "%1 seconds");
    return sharingText("Format.about", "about %1").arg(parts.join(QStringLiteral(", ")));
}

// With 30 seconds gone at 0.25, the whole is 120 seconds and the answer 91. The negated comparison
// also turns away NaN.
std::optional<double> remainingSeconds(double elapsed, double fraction)
{
    if (!(fraction > 0.1))
        return std::nullopt;
    return elapsed / fraction - elapsed + 1.0;
}

} // namespace sharingformat
