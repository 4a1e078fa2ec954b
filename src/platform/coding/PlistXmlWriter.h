#pragma once

#include "PlistValue.h"

#include <QByteArray>

namespace platform {

// Writes the XML form straight from our value tree, byte for byte as libplist's XML writer lays it out
// (stored documents are compared and merged as text, so their layout must not change): tabs for indent,
// base64 lines sized by the tag's indent, reals as "%.17g" with "0.0" for zero, only "<", ">" and "&"
// escaped. Throws CodingError (invalidValue) for what PropertyList::write refuses.
class PlistXmlWriter {
public:
    static QByteArray write(const PlistValue &value);
};

} // namespace platform
