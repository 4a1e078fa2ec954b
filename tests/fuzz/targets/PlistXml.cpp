// The XML property-list reader, and writing back whatever it read: the writer must lay the tree out as
// libplist's writer does, and what it wrote must read back to the same tree.
#include "FuzzSupport.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"

#include <cstdlib>
#include <plist/plist.h>

using platform::PropertyList;

namespace {

// libplist's XML for the tree, handed over through its binary reader. Its binary writer takes time growing
// with the square of the values, so large inputs skip this comparison.
QByteArray libraryXML(const platform::PlistValue &value)
{
    const QByteArray binary = PropertyList::writeBinary(value);
    plist_t root = nullptr;
    plist_from_bin(binary.constData(), static_cast<uint32_t>(binary.size()), &root);
    if (!root)
        std::abort();
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    QByteArray result(xml, static_cast<qsizetype>(length));
    std::free(xml);
    plist_free(root);
    return result;
}

constexpr qsizetype comparedInputSize = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    if (PropertyList::detectFormat(input) == PropertyList::Format::binary)
        return 0; // the binary reader has a target of its own
    platform::PlistValue value;
    QByteArray written;
    try {
        value = PropertyList::read(input);
        written = PropertyList::writeXML(value);
    } catch (const platform::CodingError &) {
        return 0; // refused, or a value no list can hold (such as a date beyond 2069)
    }
    if (PropertyList::writeXML(PropertyList::read(written)) != written)
        std::abort();
    if (input.size() <= comparedInputSize && libraryXML(value) != written)
        std::abort();
    return 0;
}
