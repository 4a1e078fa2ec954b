#pragma once

#include "SVPasteboardMedia.h"
#include "SVPasteboardTypes.h"

#include "model/SVModelObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/LogCategories.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class QMimeData;
class SVAudioObject;
class SVDocument;
class SVSlideObject;
class SVVisualObject;

// One item of the system clipboard (or of a drag) that carries a slide, a group of layers or an audio
// object: the object's stored form under its data type and, under the integer types, the counts and
// indexes that a paste or a drop reads before it decodes anything.
class SVPasteboardItem {
public:
    using CodingPurpose = SVModelObject::CodingPurpose;
    using Value = std::variant<QByteArray, qint64>;

    // The largest count or index an item read from the clipboard may hold: no list that can be read holds
    // more objects (PropertyList::defaultLimits), and every one is at least 0.
    static constexpr qint64 maximumInteger = platform::PropertyList::defaultLimits.maximumValueCount;

    // The coding purpose of every item encoder and decoder in the process; deep copy until a drop that moves
    // objects sets it to move (identities kept) while it decodes.
    static CodingPurpose codingPurpose();
    static void setCodingPurpose(CodingPurpose purpose);
    // The document the objects of a move come from, while they are decoded: their stored media references
    // name files of its package. None (at rest) for a copy, whose references carry their locations.
    static std::shared_ptr<SVDocument> codingDocument();
    static void setCodingDocument(const std::shared_ptr<SVDocument> &document);
    // The user info an item encoder or decoder carries: the current coding purpose, read anew each time.
    static platform::CodingUserInfo coderUserInfo();
    // The encoder: the value's stored form as a binary property list. Throws what the encoding throws.
    template <class T> static QByteArray encode(const T &value)
    {
        return platform::StructuredEncoder::encode(value, platform::PropertyList::Format::binary, coderUserInfo());
    }
    // The decoder over bytes read within the property-list reader's limits. Throws CodingError.
    static platform::StructuredDecoder decoder(const QByteArray &bytes);

    // A slide item, a layer-group item (layers in stacking order) or an audio item with the creator's
    // clicked index; none when the object cannot be encoded.
    static std::optional<SVPasteboardItem> with(const SVSlideObject &slide, qint64 clickedIndex);
    static std::optional<SVPasteboardItem> with(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                qint64 clickedIndex);
    static std::optional<SVPasteboardItem> with(const SVAudioObject &audio, qint64 clickedIndex);

    // The types the item holds, in the order they were set.
    QStringList types() const;
    std::optional<QByteArray> data(const QString &type) const;
    std::optional<qint64> integer(const QString &type) const;

    // The model object stored under the type, decoded with the decoder; none when the item has no data for
    // the type, the data cannot be decoded, it holds an object of another class (or a slide with a layer
    // outside SVVisualObjectFamily), or its media lie outside the program's folders (SVPasteboardMedia).
    template <class T> std::shared_ptr<T> decodeObject(const QString &type) const
    {
        static_assert(std::is_base_of_v<SVModelObject, T>, "pasteboard items carry model objects");
        const std::optional<QByteArray> bytes = data(type);
        if (!bytes)
            return nullptr;
        try {
            const platform::StructuredDecoder stored = decoder(*bytes);
            std::shared_ptr<T> object = SVModelObject::make<T>(stored);
            if (!holdsKnownClasses(stored, *object) || !SVPasteboardMedia::confineDecoded(*object)) {
                logRefusal("SVPasteboardItem.decodeObject", type, QStringLiteral("the object is not one to paste"));
                return nullptr;
            }
            return object;
        } catch (const std::exception &error) {
            logRefusal("SVPasteboardItem.decodeObject", type, QString::fromUtf8(error.what()));
            return nullptr;
        }
    }

    // The clipboard form of the items: the list of all of them under SVPasteboardType::itemList, and for a
    // lone item also each value under its own type, data as it is and integers as decimal text.
    static void write(const std::vector<SVPasteboardItem> &items, QMimeData &mimeData);
    // The items of clipboard contents in that form. Contents of another program that do not hold well-formed
    // items (unreadable lists, mistyped values, counts or indexes beyond maximumInteger, an item with no
    // or several objects) give no items.
    static std::vector<SVPasteboardItem> items(const QMimeData *mimeData);

    // The line in the general log for a refused object or clipboard content: "<member>: <type> refused: <reason>".
    static void logRefusal(const char *member, const QString &type, const QString &reason);

private:
    void set(const QString &type, Value value);
    // The numbers of slides, layers and unstashed audio objects the item holds.
    void setCounts(qint64 slides, qint64 layers, qint64 audio);
    // The stored class name, where there is one, is that of the decoded object, and a slide's layers are
    // all of SVVisualObjectFamily.
    static bool holdsKnownClasses(const platform::StructuredDecoder &stored, const SVModelObject &object);
    // An item of ours: known types with values of their kind and range, and exactly one object.
    bool isWellFormed() const;

    std::vector<std::pair<QString, Value>> m_values;
};
