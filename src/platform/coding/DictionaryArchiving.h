#pragma once

#include <QByteArray>
#include <QVariantMap>

namespace platform {

// The dictionary as keyed-archive data (binary form). A dictionary holding a value no archive can store
// gives empty data, as its callers expect; the failure is written to logGeneral.
QByteArray archiveData(const QVariantMap &dictionary);

// The dictionary read back from keyed-archive data, allowing only dictionaries, arrays, strings, numbers,
// dates, data and attributed strings. Empty for unreadable data, a root that is not a string-keyed
// dictionary, or any object of another class.
QVariantMap dictionaryFromArchiveData(const QByteArray &data);

} // namespace platform
