#pragma once

#include <QString>
#include <optional>

// Formats a time in seconds as hours, minutes and seconds: "0:00:00", "1:02:03". With floats allowed
// the hundredths follow ("0:00:03.25"); without, the seconds are cut to whole ones. A value that is not
// a finite number gives no text. Main thread only, like the views that share it.
class HVTimeCodeFormatter {
public:
    // The formatter the program's views share.
    static HVTimeCodeFormatter &timecodeFormatter();

    bool allowsFloats() const { return m_allowsFloats; }
    void setAllowsFloats(bool allows) { m_allowsFloats = allows; }

    virtual ~HVTimeCodeFormatter() = default;
    virtual std::optional<QString> string(double seconds) const;

private:
    bool m_allowsFloats = true;
};
