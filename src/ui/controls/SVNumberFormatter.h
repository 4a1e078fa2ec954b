#pragma once

#include <QString>
#include <optional>

namespace platform {
struct PropertyTraits;
}

// How a number field shows a value and reads what the user typed. The shared formatters show a factor as
// a percentage ("150 %"), an angle in degrees with one decimal ("12.3°") and seconds as a time code
// ("0:01:05.50", through the shared HVTimeCodeFormatter) and a duration in seconds ("8.00 s"); each reads its own text
// back, with or without the unit and its space, in the C locale or the user's. The transition rows add whole
// numbers ("12"), factors ("20×"), pixels ("250 px") and percentages of a 0 … 100 scale ("25 %"); the text
// rows points ("16.0 pt").
class SVNumberFormatter {
public:
    enum class Style { plain, percent, degrees, timecode, seconds, factor, pixels, wholePercent, points };

    explicit SVNumberFormatter(Style style = Style::plain, int decimals = 2);

    static const SVNumberFormatter &percent();
    static const SVNumberFormatter &degrees();
    static const SVNumberFormatter &timecode();
    static const SVNumberFormatter &seconds();
    static const SVNumberFormatter &integer();
    static const SVNumberFormatter &factor();
    static const SVNumberFormatter &pixels();
    // A percentage whose value is already on the scale of 0 to 100: 25 shows as "25 %".
    static const SVNumberFormatter &wholePercent();
    // Typographic points with one decimal: "16.0 pt".
    static const SVNumberFormatter &points();
    // The formatter of a number with these traits: a percentage, or the shared formatter of its unit
    // ("px", "°", "s", "pt", "×", and "%" for a number on a scale of 0 to 100); a bare number with as many
    // decimals as its step has (two without one).
    static SVNumberFormatter of(const platform::PropertyTraits &traits);

    Style style() const { return m_style; }
    int decimals() const { return m_decimals; }
    bool operator==(const SVNumberFormatter &) const = default;
    // Empty for a value that is not a finite number.
    QString string(double value) const;
    // None for text that is no finite number.
    std::optional<double> value(const QString &text) const;

private:
    QString unit() const;

    Style m_style;
    int m_decimals;
};
