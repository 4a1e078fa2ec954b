#pragma once

#include "PropertyList.h"

#include <QByteArray>

namespace platform {

// Looks over a binary list before it reaches the library's parser, which recurses without limit, expands
// shared objects into copies and asserts on dictionary keys holding U+0000: too deep, cyclic or too large
// input and such keys are refused here with CodingError. The XML form has its own reader, which holds the
// same bounds as it reads.
class PlistInputCheck {
public:
    // Refuses what must not reach the parser. Answers how many U+0000 characters the list's string values
    // held, and takes them out of `data` (a string keeps its other characters and its place), so that
    // every string read can be written again.
    static qint64 checkBinary(QByteArray &data, const PropertyList::Limits &limits);
    // The line in the file log for U+0000 characters a reader took out of string values.
    static void logRemovedNuls(qint64 count);

    // The most bytes of strings and data a binary list of `dataSize` bytes may expand to once every
    // reference to a shared string or data object is copied out.
    static quint64 expandedBytesLimit(quint64 dataSize);
    static constexpr quint64 expandedBytesFloor = quint64(32) << 20;
    static constexpr quint64 expandedBytesFactor = 32;
};

} // namespace platform
