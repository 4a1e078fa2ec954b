/*
 * Converts between numbers and the text of a number field, with a style and a count of decimals as
 * the only state. Formatting scales the value, writes it in the user's locale and appends the
 * unit; parsing strips the unit, tries two locales and undoes the scale. Time codes bypass both
 * paths and go to HVTimeCodeFormatter. The shared formatters are built at first use, and a
 * property's traits select one of them or a plain formatter fitted to its step.
 */
#include "SVNumberFormatter.h"

#include "platform/foundation/PropertyTraits.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QLocale>
#include <cmath>
#include <utility>

SVNumberFormatter::SVNumberFormatter(Style style, int decimals) : m_style(style), m_decimals(decimals)
{
}

const SVNumberFormatter &SVNumberFormatter::percent()
{
    static const SVNumberFormatter formatter(Style::percent, 0);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::degrees()
{
    static const SVNumberFormatter formatter(Style::degrees, 1);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::timecode()
{
    static const SVNumberFormatter formatter(Style::timecode);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::seconds()
{
    static const SVNumberFormatter formatter(Style::seconds, 2);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::integer()
{
    static const SVNumberFormatter formatter(Style::plain, 0);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::factor()
{
    static const SVNumberFormatter formatter(Style::factor, 0);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::pixels()
{
    static const SVNumberFormatter formatter(Style::pixels, 0);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::wholePercent()
{
    static const SVNumberFormatter formatter(Style::wholePercent, 0);
    return formatter;
}

const SVNumberFormatter &SVNumberFormatter::points()
{
    static const SVNumberFormatter formatter(Style::points, 1);
    return formatter;
}

SVNumberFormatter SVNumberFormatter::of(const platform::PropertyTraits &traits)
{
    // The percent flag wins over any unit the traits also carry.
    if (traits.percent)
        return percent();
    // The table holds functions, not formatters, so only the one that matches is called.
    static const std::pair<QString, const SVNumberFormatter &(*)()> units[] = {
        {QStringLiteral("px"), &pixels}, {QStringLiteral("\u00B0"), &degrees}, {QStringLiteral("s"), &seconds},
        {QStringLiteral("pt"), &points}, {QStringLiteral("\u00D7"), &factor},  {QStringLiteral("%"), &wholePercent}};
    for (const auto &[unit, formatter] : units) {
        if (traits.unit == unit)
            return formatter();
    }
    // Written as a negated comparison so that a NaN step is caught along with zero and negative
    // ones. These, an infinite step and a missing one get two decimals.
    if (!traits.step || !(*traits.step > 0.0) || !std::isfinite(*traits.step))
        return SVNumberFormatter(Style::plain, 2);
    // The fewest decimals that write the step whole: 1 has none, 0.1 one, 0.25 two.
    int decimals = 0;
    // The tolerance absorbs binary rounding, as when 0.07 times 100 comes out a hair off 7. A step
    // such as one third never becomes whole and stops at six decimals.
    for (double scaled = *traits.step; decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-9; scaled *= 10.0)
        ++decimals;
    return SVNumberFormatter(Style::plain, decimals);
}

QString SVNumberFormatter::unit() const
{
    // The leading space is part of the unit as shown; value() trims it before comparing.
    switch (m_style) {
    case Style::percent:
    case Style::wholePercent:
        return QStringLiteral(" %");
    case Style::factor:
        return QStringLiteral("\u00D7");
    case Style::pixels:
        return QStringLiteral(" px");
    case Style::points:
        return QStringLiteral(" pt");
    case Style::degrees:
        return QStringLiteral("\u00B0");
    case Style::seconds:
        return QStringLiteral(" s");
    case Style::plain:
    case Style::timecode:
        break;
    }
    return QString();
}

QString SVNumberFormatter::string(double value) const
{
    if (m_style == Style::timecode)
        return HVTimeCodeFormatter::timecodeFormatter().string(value).value_or(QString());
    // A stored value that is no number (or endless) shows as an empty field, never as "nan %".
    if (!std::isfinite(value))
        return QString();
    // Only the percent style scales: 0.5 shows as "50 %", while wholePercent shows 50 as "50 %".
    const double shown = m_style == Style::percent ? value * 100.0 : value;
    QString number = QLocale().toString(shown, 'f', m_decimals);
    // A value that rounds to zero shows without its sign.
    if (QLocale().toDouble(number) == 0.0)
        number = QLocale().toString(0.0, 'f', m_decimals);
    return number + unit();
}

std::optional<double> SVNumberFormatter::value(const QString &text) const
{
    if (m_style == Style::timecode)
        return HVTimeCodeFormatter::timecodeFormatter().seconds(text);
    QString number = text.trimmed();
    const QString symbol = unit().trimmed();
    // The unit is optional and so is its space: "250 px", "250px" and "250" all read as 250.
    if (!symbol.isEmpty() && number.endsWith(symbol))
        number = number.chopped(symbol.size()).trimmed();
    bool ok = false;
    // The user's locale comes first, so in a German one "12,5" is 12.5 and "1.234" is 1234, the
    // point being its group separator. The C locale is tried only for text the first one refuses.
    double parsed = QLocale().toDouble(number, &ok);
    if (!ok)
        parsed = QLocale::c().toDouble(number, &ok);
    // The finite check is needed too, as QLocale accepts "inf" and "nan" as numbers.
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    // Undoes the scaling of string(): "150 %" is returned as 1.5.
    return m_style == Style::percent ? parsed / 100.0 : parsed;
}
