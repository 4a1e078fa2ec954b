#pragma once

#include <QString>
#include <optional>

// How a number field shows a value and reads what the user typed. The shared formatters show a factor as
// a percentage ("150 %"), an angle in degrees with one decimal ("12.3°") and seconds as a time code
// ("0:01:05.50", through the shared HVTimeCodeFormatter) and a duration in seconds ("8.00 s"); each reads its own text
// back, with or without the unit and its space, in the C locale or the user's.
class SVNumberFormatter {
public:
    enum class Style { plain, percent, degrees, timecode, seconds };

    explicit SVNumberFormatter(Style style = Style::plain, int decimals = 2);

    static const SVNumberFormatter &percent();
    static const SVNumberFormatter &degrees();
    static const SVNumberFormatter &timecode();
    static const SVNumberFormatter &seconds();

    Style style() const { return m_style; }
    // Empty for a value that is not a finite number.
    QString string(double value) const;
    // None for text that is no finite number.
    std::optional<double> value(const QString &text) const;

private:
    QString unit() const;

    Style m_style;
    int m_decimals;
};
