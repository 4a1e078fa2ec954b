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
    static void checkBinary(const QByteArray &data, const PropertyList::Limits &limits);

    // The most bytes of strings and data a binary list of `dataSize` bytes may expand to once every
    // reference to a shared string or data object is copied out.
    static quint64 expandedBytesLimit(quint64 dataSize);
    static constexpr quint64 expandedBytesFloor = quint64(32) << 20;
    static constexpr quint64 expandedBytesFactor = 32;
};

} // namespace platform
