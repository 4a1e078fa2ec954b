#pragma once

#include "PropertyList.h"

#include <QByteArray>

namespace platform {

// Looks over outside bytes before they reach the parser, which recurses without limit and expands shared
// binary objects into copies: too deep, cyclic or too large input is refused here with CodingError.
class PlistInputCheck {
public:
    static void checkXML(const QByteArray &data, const PropertyList::Limits &limits);
    static void checkBinary(const QByteArray &data, const PropertyList::Limits &limits);
};

} // namespace platform
