#pragma once

#include "text/SVAttributedStringArchive.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"

#include <QString>
#include <QVariant>
#include <optional>

// The notes of slides and chapters inside a keyed archive: the styled text as an object of the archive (a
// null object without notes). Archives written before this form held the text's archived data instead,
// which is read as well.
namespace SVNotesArchive {

inline QVariant object(const std::optional<SVAttributedString> &notes)
{
    return notes ? SVAttributedStringArchive::archiveObject(*notes) : QVariant();
}

// None when the entry is missing or holds no readable text.
inline std::optional<SVAttributedString> decode(platform::KeyedUnarchiver &coder, const QString &key)
{
    if (std::optional<SVAttributedString> text = SVAttributedStringArchive::decodeObject(coder, key))
        return text;
    try {
        const QVariant data = coder.decodeObject(key, {QStringLiteral("NSData")});
        if (data.metaType() == QMetaType::fromType<QByteArray>())
            return SVAttributedStringArchive::fromArchivedData(data.toByteArray());
    } catch (const platform::CodingError &) {
    }
    return std::nullopt;
}

} // namespace SVNotesArchive
