// The keyed-archive reader: the root object with the plain classes allowed, then every entry of the root
// read through an unarchiver of its own.
#include "FuzzSupport.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"

using platform::KeyedUnarchiver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QStringList classes{QStringLiteral("NSString"), QStringLiteral("NSNumber"), QStringLiteral("NSData"),
                              QStringLiteral("NSDate"),   QStringLiteral("NSArray"),  QStringLiteral("NSDictionary"),
                              QStringLiteral("NSSet"),    QStringLiteral("NSUUID")};
    try {
        // A CodingError here ends only this block, so the same bytes still reach the coder below.
        KeyedUnarchiver::unarchivedObject(input, classes);
    } catch (const platform::CodingError &) {
    }
    try {
        // One coder serves all three keys, so each read meets whatever state earlier ones left in
        // it. An error from building it or from containsValue ends the whole loop.
        KeyedUnarchiver coder(input, classes);
        for (const QString &key : {QStringLiteral("root"), QStringLiteral("$0"), QStringLiteral("NS.objects")}) {
            if (!coder.containsValue(key))
                continue;
            try {
                coder.decodeObject(key);
                coder.decodeArraySkippingUnknownClasses(key, {});
            } catch (const platform::CodingError &) {
            }
            // Kept apart from the object reads, so a key whose object is refused is still tried as
            // a number and as bytes. Within the block, a throw from decodeInteger skips the two
            // reads after it.
            try {
                coder.decodeInteger(key);
                coder.decodeDouble(key);
                coder.decodeBytes(key);
            } catch (const platform::CodingError &) {
            }
        }
    } catch (const platform::CodingError &) {
    }
    return 0;
}
