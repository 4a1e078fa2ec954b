#pragma once

#include <QString>
#include <optional>

// Formats a time in seconds as hours, minutes and seconds: "0:00:00", "1:02:03". With floats allowed
// the hundredths follow ("0:00:03.25"); without, the seconds are cut to whole ones. A value that is not
// a finite number gives no text. Reads typed times back: "1:02:03.5", "2:03", or plain seconds "123.5".
// Main thread only, like the views that share it.
class HVTimeCodeFormatter {
public:
    // The formatter the program's views share.
    static HVTimeCodeFormatter &timecodeFormatter();

    bool allowsFloats() const { return m_allowsFloats; }
    void setAllowsFloats(bool allows) { m_allowsFloats = allows; }

    virtual ~HVTimeCodeFormatter() = default;
    virtual std::optional<QString> string(double seconds) const;
    // The seconds of a typed time: at most hours, minutes and seconds, separated by colons, each whole but
    // the seconds (which may carry a fraction after a point), minutes and seconds below 60 after a colon,
    // an optional sign in front. None for anything else: no text, more fields ("99:99:99:99"), a field out of
    // range, words and exponents ("nan", "inf", "1e400"), or a time too large to show again.
    virtual std::optional<double> seconds(const QString &text) const;

private:
    bool m_allowsFloats = true;
};
