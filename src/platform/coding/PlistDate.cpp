/*
 * Converts a date to milliseconds counted from the reference date, refusing one whose whole
 * seconds would not fit 32 bits.
 */
#include "PlistDate.h"

#include "CodingError.h"

#include <limits>

namespace platform {

qint64 PlistDate::referenceMilliseconds(const QDateTime &date)
{
    const auto unwritable = [](const QString &why) {
        throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("Cannot write the property list: ") + why);
    };
    if (!date.isValid())
        unwritable(QStringLiteral("an invalid date"));
    const qint64 msecs = date.toMSecsSinceEpoch() - referenceDateOffset * 1000;
    // Rounds down before the reference date too, where plain division would cut toward zero: -1 ms
    // gives second -1, -1001 ms gives -2.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max())
        unwritable(QStringLiteral("the date %1 lies outside the years 1933 to 2069").arg(date.toString(Qt::ISODate)));
    return msecs;
}

} // namespace platform
