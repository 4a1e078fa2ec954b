// The binary property-list reader, and writing back whatever it read.
#include "FuzzSupport.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"

using platform::PropertyList;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    if (PropertyList::detectFormat(input) != PropertyList::Format::binary)
        return 0; // the XML reader has a target of its own
    try {
        const platform::PlistValue value = PropertyList::read(input);
        PropertyList::writeBinary(value);
    } catch (const platform::CodingError &) {
    }
    return 0;
}
