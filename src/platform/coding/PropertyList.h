#pragma once

#include "PlistValue.h"

#include <QByteArray>
#include <functional>
#include <limits>
#include <optional>

namespace platform {

// Reading and writing property lists in the XML 1.0 and binary forms.
class PropertyList {
public:
    enum class Format { xml, binary };

    // What a property list read from outside may hold; beyond these it is refused before or while it is
    // parsed. The limits guard against few bytes that claim much, the binary form's shared objects above all.
    // Where `followsData` is set, the two sizes are floors rather than caps: a list may then also hold as many
    // values as its bytes pay for (each value of the XML form takes at least `xmlBytesPerValue` of them) and
    // be as large as its form can address, so that whatever our writers write reads back however large the
    // show grows; the binary form's shared objects are held to its bytes either way.
    struct Limits {
        int maximumDepth;
        qint64 maximumValueCount;
        qint64 maximumDataSize;
        bool followsData = false;
    };
    static constexpr Limits defaultLimits{512, qint64(1) << 24, qint64(1) << 30, true};
    // "<true/>", "<dict/>" and "<data/>" are the shortest values of the XML form.
    static constexpr qint64 xmlBytesPerValue = 7;
    // The libraries' binary reader and writer count bytes in 32 bits.
    static constexpr qint64 largestBinaryList = std::numeric_limits<qint32>::max();

    // The most values and bytes the limits allow a list of `dataSize` bytes in `format`.
    static qint64 valueLimit(const Limits &limits, qint64 dataSize, Format format);
    static qint64 dataSizeLimit(const Limits &limits, Format format);

    // Reads either form; throws CodingError (dataCorrupted) for anything else, truncated or malformed
    // bytes, nesting deeper than the limit and lists larger than the limits. Keys holding U+0000 are
    // refused; string values lose their U+0000 characters (with a line in the file log), so that whatever
    // is read can be written again.
    static PlistValue read(const QByteArray &data, const Limits &limits = defaultLimits);
    // Reads as read() does, except that the elements of the array under `key` of a top-level dictionary go
    // to `element` one by one as they are parsed (each with its index), and the array in the tree returned
    // is left empty: a large document's parts are then never all held as a tree at once. Lists of another
    // shape read whole. What `element` throws ends the read.
    static PlistValue read(const QByteArray &data, const Limits &limits, const QString &key,
                           const std::function<void(qsizetype, PlistValue &&)> &element);
    // Throws CodingError (invalidValue) naming why when read() with these limits would refuse the bytes
    // (a writer's check that what it wrote opens again); a list the limits admit by its size alone is not
    // parsed.
    static void checkReadable(const QByteArray &data, const Limits &limits = defaultLimits);
    // Whether an XML list of this many bytes, as our writers write it, is one that checkReadable() admits by
    // its size alone.
    static bool admitsXMLBySize(qsizetype size, const Limits &limits = defaultLimits);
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
