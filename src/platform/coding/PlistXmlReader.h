#pragma once

#include "PropertyList.h"

#include <QByteArray>
#include <functional>

namespace platform {

// Reads the XML form straight into our value tree, in one pass and without recursion. It holds the same
// bounds as every outside input (depth, value count, no U+0000 in keys) and is strict where a lenient parser
// would guess: a number, date or base64 text that does not parse whole, an unknown entity, a key without a
// value and text between values all end in CodingError (dataCorrupted) naming the line.
class PlistXmlReader {
public:
    static PlistValue read(const QByteArray &data, const PropertyList::Limits &limits);
    // The elements of the array under `key` of the top dictionary go to `element` as they are parsed
    // (PropertyList::read).
    static PlistValue read(const QByteArray &data, const PropertyList::Limits &limits, const QString &key,
                           const std::function<void(qsizetype, PlistValue &&)> &element);
};

} // namespace platform
