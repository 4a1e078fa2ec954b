// A snippet's information as a document's settings hold it, read on the structured, property-list and
// keyed-archive roads, then written again on each.
#include "FuzzSupport.h"

#include "model/SVSnippetInfo.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <stdexcept>

// Nothing is compared here: a run passes when each road finishes or throws a std::exception inside
// a try, and any other exception leaves the function and ends the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    platform::PlistValue value;
    try {
        value = platform::PropertyList::read(bytes);
    } catch (const std::exception &) {
        // Bytes that are no property list stop here, so the keyed-archive road below sees only
        // input this reader accepted too.
        return 0;
    }
    try {
        // This has its own try, so that a refusal here still lets the two later roads run.
        const auto structured = SVModelObject::make<SVSnippetInfo>(platform::StructuredDecoder(value));
        platform::StructuredEncoder::encodeToValue(*structured);
    } catch (const std::exception &) {
    }
    // An array or string at the root skips this road, which stands outside any try: an exception
    // from it counts as a crash.
    if (value.type() == platform::PlistValue::Type::dictionary) {
        const SVSnippetInfo listed(value.toDictionary(), nullptr, nullptr);
        platform::PropertyList::writeXML(listed.plist());
    }
    // Older documents kept it as keyed-archive data.
    SVSnippetInfo::registerArchiveClass();
    try {
        const QVariant root = platform::KeyedUnarchiver::unarchivedObject(
            bytes, {QStringLiteral("SVSnippetInfo"), QStringLiteral("NSString"), QStringLiteral("NSNumber"),
                    QStringLiteral("NSDictionary")});
        // The cast gives null for a root of another class, such as a bare NSString, and nothing is
        // archived again.
        if (const auto info = std::dynamic_pointer_cast<SVSnippetInfo>(platform::KeyedUnarchiver::codingObject(root)))
            platform::KeyedArchiver::archivedData(platform::KeyedArchiver::objectVariant(info));
    } catch (const std::exception &) {
    }
    return 0;
}
