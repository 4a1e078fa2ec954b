#pragma once

#include <QDateTime>

namespace platform {

// Dates as property lists hold them: time from the reference date 2001-01-01 UTC, in whole seconds that fit
// the library's 32 bits.
class PlistDate {
public:
    // Seconds between the Unix epoch and the reference date.
    static constexpr qint64 referenceDateOffset = 978307200;

    // Milliseconds since the reference date. Throws CodingError (invalidValue) for an invalid date and one
    // outside the years 1933 to 2069.
    static qint64 referenceMilliseconds(const QDateTime &date);
};

} // namespace platform
