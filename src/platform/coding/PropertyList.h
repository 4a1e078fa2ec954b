#pragma once

#include "PlistValue.h"

#include <QByteArray>
#include <optional>

namespace platform {

// Reading and writing property lists in the XML 1.0 and binary forms.
class PropertyList {
public:
    enum class Format { xml, binary };

    // What a property list read from outside may hold; beyond these it is refused before it is parsed.
    struct Limits {
        int maximumDepth;
        qint64 maximumValueCount;
        qint64 maximumDataSize;
    };
    static constexpr Limits defaultLimits{512, qint64(1) << 24, qint64(1) << 30};

    // Reads either form; throws CodingError (dataCorrupted) for anything else, truncated or malformed
    // bytes, nesting deeper than the limit and lists larger than the limits. Keys holding U+0000 are
    // refused; string values lose their U+0000 characters (with a line in the file log), so that whatever
    // is read can be written again.
    static PlistValue read(const QByteArray &data, const Limits &limits = defaultLimits);
    // The form of the bytes, judged by their start; nothing when they are neither.
    static std::optional<Format> detectFormat(const QByteArray &data);

    // Dictionaries are written in their key order. Throws CodingError (invalidValue) for a null, a string
    // holding a NUL character, a date outside the years 1933 … 2069 and nesting deeper than the default
    // limit. The library's binary writer takes time growing with the square of the number of values: large
    // trees are better written as XML.
    static QByteArray write(const PlistValue &value, Format format);
    static QByteArray writeXML(const PlistValue &value) { return write(value, Format::xml); }
    static QByteArray writeBinary(const PlistValue &value) { return write(value, Format::binary); }
};

} // namespace platform
