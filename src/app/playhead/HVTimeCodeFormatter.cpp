/*
 * Converts between seconds and time code text. string and value follow the public option fields,
 * while timecodeString ignores them and counts frames. Both formatters work on the absolute value
 * in whole units, fractions of a second or frames, and add the minus sign only if something other
 * than zero is left to show.
 */
#include "HVTimeCodeFormatter.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString groupedInThrees(const QString &digits)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three, so "1234"
        // becomes "1,234".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

HVTimeCodeFormatter &HVTimeCodeFormatter::timecodeFormatter()
{
    // One instance serves every caller, so an option changed through the returned reference
    // changes the output for all of them.
    static HVTimeCodeFormatter formatter;
    return formatter;
}

std::optional<QString> HVTimeCodeFormatter::string(double seconds) const
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const int digits = std::clamp(maximumFractionDigits, 0, 9);
    const double scale = std::pow(10.0, digits);
    // Rounded once, in units of the last digit shown, so that 59.9996 s shows as 1:00.000 and not 0:60.000.
    const double units = std::round(std::abs(seconds) * scale);
    const double wholeSeconds = std::floor(units / scale);
    const auto fraction = static_cast<qint64>(units - wholeSeconds * scale);
    const auto total = static_cast<qint64>(wholeSeconds);
    QString hours = QString::number(total / 3600);
    if (hasThousandSeparators)
        hours = groupedInThrees(hours);
    // The sign depends on the rounded units: -0.0004 at three digits rounds to zero and shows as
    // "0:00:00.000" or shorter, without a minus.
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(seconds < 0 && units > 0 ? QStringLiteral("-") : QString(), hours)
                       .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(total % 60, 2, 10, QLatin1Char('0'));
    if (digits > 0) {
        QString fractionText = QStringLiteral("%1").arg(fraction, digits, 10, QLatin1Char('0'));
        const int keep = std::clamp(minimumFractionDigits, 0, digits);
        // With a maximum of 3 and a minimum of 2, 1.5 s gives "500", cut to "50". With a minimum
        // of 0 a whole second loses all its digits, and the point is then left out as well.
        while (fractionText.size() > keep && fractionText.endsWith(u'0'))
            fractionText.chop(1);
        if (!fractionText.isEmpty())
            text += u'.' + fractionText;
    }
    return text;
}

std::optional<double> HVTimeCodeFormatter::value(const QString &text) const
{
    const QString input = lenient ? text.trimmed() : text;
    // Both patterns number their groups alike: sign, hours, minutes, seconds, fraction. The code
    // below relies on that to read either match.
    static const QRegularExpression strict(QStringLiteral(R"(^(-?)([0-9,]+):([0-5][0-9]):([0-5][0-9])(\.[0-9]+)?$)"));
    static const QRegularExpression loose(
        QStringLiteral(R"(^(-?)(?:(?:([0-9,]+):)?([0-9]{1,2}):)?([0-9]{1,2})(\.[0-9]+)?$)"));
    const QRegularExpressionMatch match = (lenient ? loose : strict).match(input);
    if (!match.hasMatch())
        return std::nullopt;
    if (!allowsFloats && !match.captured(5).isEmpty())
        return std::nullopt;
    // A group that did not take part in the match is empty and converts to 0, so "1:30" in lenient
    // mode counts as no hours.
    const double hours = QString(match.captured(2)).remove(u',').toDouble();
    const double minutes = match.captured(3).toDouble();
    const double secondsPart = match.captured(4).toDouble();
    // A unit below a larger one stays under 60; alone, seconds may run on ("90" is a minute and a half).
    if ((!match.captured(3).isEmpty() && secondsPart >= 60) || (!match.captured(2).isEmpty() && minutes >= 60))
        return std::nullopt;
    const double fraction = match.captured(5).isEmpty() ? 0.0 : (QStringLiteral("0") + match.captured(5)).toDouble();
    const double seconds = hours * 3600 + minutes * 60 + secondsPart + fraction;
    // The sign applies to the whole sum: "-0:01:30" gives -90.
    return match.captured(1).isEmpty() ? seconds : -seconds;
}

QString HVTimeCodeFormatter::timecodeString(double seconds, int fps)
{
    if (!std::isfinite(seconds) || fps < 1)
        return QStringLiteral("--:--:--:--");
    // The small addend makes up for products that land just under a whole frame: 0.29 * 100 comes
    // out slightly below 29 and would otherwise be cut to 28.
    const auto frames = static_cast<qint64>(std::floor(std::abs(seconds) * fps + 1e-9));
    const qint64 total = frames / fps;
    // The highest frame number is fps - 1, so 120 fps needs three digits, while lower rates keep
    // at least two. At 25 fps, 90.5 s is 2262 frames, shown as "0:01:30:12".
    const int frameDigits = static_cast<int>(QString::number(fps - 1).size());
    return QStringLiteral("%1%2:%3:%4:%5")
        .arg(seconds < 0 && frames > 0 ? QStringLiteral("-") : QString())
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % fps, std::max(2, frameDigits), 10, QLatin1Char('0'));
}
