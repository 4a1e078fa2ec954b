#pragma once

#include <QString>
#include <optional>

// Seconds as a time code "H:MM:SS", with up to maximumFractionDigits digits of the second after a point
// (trailing zeros dropped down to minimumFractionDigits), and back. Not thread-safe: a shared formatter is
// configured once and then used on the main thread.
class HVTimeCodeFormatter {
public:
    // The formatter the window's views share (the bottom bar and the toolbar), made on first use.
    static HVTimeCodeFormatter &timecodeFormatter();

    // Whether value(from:) accepts fractions of a second; formatting is governed by the fraction digits.
    bool allowsFloats = true;
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 0;
    // Groups the hours in threes, for shows that run a thousand hours and more.
    bool hasThousandSeparators = false;
    // Whether value(from:) also takes "M:SS", plain seconds and surrounding spaces.
    bool lenient = false;

    // None for a value that is not finite.
    std::optional<QString> string(double seconds) const;
    // None for text that is no time code.
    std::optional<double> value(const QString &text) const;

    // Seconds as "H:MM:SS:FF" at the frame rate (frames counted down, never rounded up to the next second);
    // "--:--:--:--" for a value that is not finite or a rate below 1.
    static QString timecodeString(double seconds, int fps);
};
