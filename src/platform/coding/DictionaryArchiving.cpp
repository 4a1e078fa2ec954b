/*
 * Wraps the keyed archiver and unarchiver for callers that want plain values instead of
 * exceptions: a CodingError in either direction becomes an empty result, and only the writing side
 * logs it.
 */
#include "DictionaryArchiving.h"

#include "CodingError.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "platform/foundation/LogCategories.h"

namespace platform {

QByteArray archiveData(const QVariantMap &dictionary)
{
    try {
        return KeyedArchiver::archivedData(dictionary);
    } catch (const CodingError &error) {
        logGeneral().warning(QStringLiteral("Cannot archive a dictionary: %1").arg(error.message()));
        return {};
    }
}

QVariantMap dictionaryFromArchiveData(const QByteArray &data)
{
    static const QStringList allowed{
        QStringLiteral("NSDictionary"),      QStringLiteral("NSArray"), QStringLiteral("NSString"),
        QStringLiteral("NSNumber"),          QStringLiteral("NSDate"),  QStringLiteral("NSData"),
        QStringLiteral("NSAttributedString")};
    // Empty data is what archiveData returns on failure, so a failed archive reads back as an
    // empty dictionary.
    if (data.isEmpty())
        return {};
    try {
        const QVariant root = KeyedUnarchiver::unarchivedObject(data, allowed);
        // An archive whose root is an allowed class but not a dictionary, an array for instance,
        // is readable yet still gives an empty map.
        return root.metaType().id() == QMetaType::QVariantMap ? root.toMap() : QVariantMap();
    } catch (const CodingError &) {
        return {};
    }
}

} // namespace platform
