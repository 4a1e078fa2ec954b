/*
 * Turns slides, layer groups and audio objects into clipboard items, writes lists of items as MIME
 * data and reads them back. The builders encode the object first and then append typed values to
 * one ordered list, which the writer stores as a property list and, for a lone item, also type by
 * type. The reader prefers the stored list, falls back to the separate types, and passes what it
 * finds through the same well-formedness check. Encoding and decoding share a process-wide purpose
 * and document, so a caller sets both before coding and puts them back afterwards.
 */
#include "SVPasteboardItem.h"

#include "SVVisualObjectFamily.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"

#include <QMimeData>
#include <algorithm>

namespace {

// Shared by the whole process, not held per item: once set to move, later encodes and decodes keep
// running as moves until a caller sets it back.
SVModelObject::CodingPurpose currentPurpose = SVModelObject::CodingPurpose::deepCopy;
// Held weakly so that remembering a document does not keep it alive; once it is destroyed, lock()
// gives null and coding goes on without a document.
std::weak_ptr<SVDocument> currentDocument;

// Tells which types must hold bytes. With isIntegerType() it decides in isWellFormed() what kind
// of value a type needs, and a type in neither list makes the item ill-formed.
bool isDataType(const QString &type)
{
    const auto &types = SVPasteboardType::dataTypes;
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool isIntegerType(const QString &type)
{
    const auto &types = SVPasteboardType::integerTypes;
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Decimal digits only, no sign, no spaces, at most the item's largest integer.
std::optional<qint64> integerFromText(const QByteArray &text)
{
    // Twelve digits give at most 999999999999, which fits a qint64, so toLongLong() below cannot
    // overflow and the range check sees the true number. Leading zeros count as digits: "007"
    // reads as 7, but a 7 padded to thirteen digits is refused.
    constexpr int maximumDigits = 12;
    if (text.isEmpty() || text.size() > maximumDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value > SVPasteboardItem::maximumInteger)
        return std::nullopt;
    return value;
}

// What the encoding gives; none, with a log line, when it throws: the caller then builds no item.
template <class Encode> std::optional<QByteArray> encodedOrNone(const char *kind, Encode &&encode)
{
    // The callable runs inside the try, so its own checks can refuse an object by throwing, as the
    // layer builder does for an empty place.
    try {
        return encode();
    } catch (const std::exception &error) {
        platform::logGeneral().warning(
            QStringLiteral("SVPasteboardItem.with %1: %2").arg(QLatin1String(kind), QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

} // namespace

SVModelObject::CodingPurpose SVPasteboardItem::codingPurpose()
{
    return currentPurpose;
}

void SVPasteboardItem::setCodingPurpose(CodingPurpose purpose)
{
    currentPurpose = purpose;
}

std::shared_ptr<SVDocument> SVPasteboardItem::codingDocument()
{
    return currentDocument.lock();
}

void SVPasteboardItem::setCodingDocument(const std::shared_ptr<SVDocument> &document)
{
    currentDocument = document;
}

platform::CodingUserInfo SVPasteboardItem::coderUserInfo()
{
    return SVModelObject::codingUserInfo(currentPurpose, currentDocument.lock());
}

// The purpose and document are taken at this call, so a caller that decodes a move must set both
// before asking for the decoder.
platform::StructuredDecoder SVPasteboardItem::decoder(const QByteArray &bytes)
{
    return platform::StructuredDecoder(platform::PropertyList::read(bytes, platform::PropertyList::defaultLimits),
                                       coderUserInfo());
}

void SVPasteboardItem::logRefusal(const char *member, const QString &type, const QString &reason)
{
    platform::logGeneral().warning(QStringLiteral("%1: %2 refused: %3").arg(QLatin1String(member), type, reason));
}

// Appends without looking for an earlier entry of the same type. A type set twice stays in the
// list twice, and isWellFormed() then refuses the item, so each builder sets a type once.
void SVPasteboardItem::set(const QString &type, Value value)
{
    m_values.emplace_back(type, std::move(value));
}

// Writes the three counts even when they are zero; a group of three layers gives 0, 3 and 0.
void SVPasteboardItem::setCounts(qint64 slides, qint64 layers, qint64 audio)
{
    set(SVPasteboardType::slideObjectCount, slides);
    set(SVPasteboardType::visualObjectCount, layers);
    set(SVPasteboardType::audioObjectCount, audio);
}

std::optional<SVPasteboardItem> SVPasteboardItem::with(const SVSlideObject &slide, qint64 clickedIndex)
{
    std::optional<QByteArray> encoded = encodedOrNone("slide", [&slide] { return encode(slide); });
    if (!encoded)
        return std::nullopt;
    SVPasteboardItem item;
    item.set(SVPasteboardType::slideObject, *encoded);
    // A slide without an index is recorded as 0, the same value as an index of 0, so a reader
    // cannot tell the two apart.
    item.set(SVPasteboardType::slideIndex, slide.index().value_or(0));
    // A slide with four layers and two unstashed audio objects gives the counts 1, 4 and 2.
    item.setCounts(1, slide.countOfVisualObjects(), qint64(slide.unstashedAudioObjects().size()));
    item.set(SVPasteboardType::clickedIndex, clickedIndex);
    return item;
}

std::optional<SVPasteboardItem> SVPasteboardItem::with(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                                       qint64 clickedIndex)
{
    std::optional<QByteArray> encoded = encodedOrNone("layers", [&layers] {
        // An empty place would be stored as null, which no paste can read back as a layer.
        if (std::find(layers.begin(), layers.end(), nullptr) != layers.end())
            throw std::invalid_argument("the group holds no layer at one of its places");
        return encode(layers);
    });
    if (!encoded)
        return std::nullopt;
    // The index comes from the parent of the first layer alone. It stays 0 for an empty group, for
    // a parent that is not a slide and for a slide without an index. The front layer is not null
    // here, because the encoding above has already refused groups with an empty place.
    qint64 slideIndex = 0;
    if (!layers.empty())
        if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layers.front()->parent()))
            slideIndex = slide->index().value_or(0);
    SVPasteboardItem item;
    item.set(SVPasteboardType::visualObjects, *encoded);
    item.set(SVPasteboardType::slideIndex, slideIndex);
    item.setCounts(0, qint64(layers.size()), 0);
    item.set(SVPasteboardType::clickedIndex, clickedIndex);
    return item;
}

std::optional<SVPasteboardItem> SVPasteboardItem::with(const SVAudioObject &audio, qint64 clickedIndex)
{
    std::optional<QByteArray> encoded = encodedOrNone("audio", [&audio] { return encode(audio); });
    if (!encoded)
        return std::nullopt;
    SVPasteboardItem item;
    item.set(SVPasteboardType::audioObject, *encoded);
    item.setCounts(0, 0, 1);
    item.set(SVPasteboardType::trackIndex, audio.trackIndex());
    // An audio object without an incoming slide index is stored with 0.
    item.set(SVPasteboardType::slideIndex, qint64(audio.incomingSlideIndex().value_or(0)));
    item.set(SVPasteboardType::lifetime, audio.lifetime());
    item.set(SVPasteboardType::clickedIndex, clickedIndex);
    return item;
}

QStringList SVPasteboardItem::types() const
{
    QStringList list;
    for (const auto &entry : m_values)
        list.append(entry.first);
    return list;
}

// Both the type and the kind of value must match: an integer stored under the type is passed over,
// and the result is none, not a conversion. integer() works the same way the other way round.
std::optional<QByteArray> SVPasteboardItem::data(const QString &type) const
{
    for (const auto &[key, value] : m_values)
        if (key == type)
            if (const QByteArray *bytes = std::get_if<QByteArray>(&value))
                return *bytes;
    return std::nullopt;
}

std::optional<qint64> SVPasteboardItem::integer(const QString &type) const
{
    for (const auto &[key, value] : m_values)
        if (key == type)
            if (const qint64 *number = std::get_if<qint64>(&value))
                return *number;
    return std::nullopt;
}

bool SVPasteboardItem::holdsKnownClasses(const platform::StructuredDecoder &stored, const SVModelObject &object)
{
    const std::optional<QString> name =
        stored.container().decodeIfPresent<QString>(QString(SVModelObject::classNameKey));
    // A missing name is accepted; a name that is present must match the class that was actually
    // built, so data of one class filed under the type of another is refused.
    if (name && *name != object.instanceClassName())
        return false;
    if (!dynamic_cast<const SVSlideObject *>(&object))
        return true;
    // The slide's reading leaves layers of unknown classes out; from another program such a slide is not
    // the one it copied, and the layers of a slide are of the family a layer group holds.
    const platform::PlistDictionary *fields = stored.value().dictionaryIf();
    const platform::PlistValue *layers = fields ? fields->find(toString(SVSlideObject::Key::visualObjects)) : nullptr;
    // A slide without a layer list has nothing to check and passes.
    if (!layers || !layers->arrayIf())
        return true;
    for (const platform::PlistValue &layer : *layers->arrayIf()) {
        const platform::PlistDictionary *layerFields = layer.dictionaryIf();
        const platform::PlistValue *className =
            layerFields ? layerFields->find(QString(SVVisualObjectFamily::classNameKey)) : nullptr;
        // One layer that is no record, has no text as its class name or names an unknown class
        // refuses the whole slide: five layers with one unknown are not pasted as four.
        if (!className || !className->stringIf() || !SVVisualObjectFamily::fromRawValue(*className->stringIf()))
            return false;
    }
    return true;
}

bool SVPasteboardItem::isWellFormed() const
{
    int objects = 0;
    QStringList seen;
    for (const auto &[type, value] : m_values) {
        // The lookups return the first match, so a repeated type would hide its second value; such
        // an item is refused.
        if (seen.contains(type))
            return false;
        seen.append(type);
        if (isDataType(type)) {
            if (!std::holds_alternative<QByteArray>(value))
                return false;
            // Counts data entries of whatever data type, so an item with both a slide and an audio
            // object reaches 2 and fails the final test.
            ++objects;
        } else if (isIntegerType(type)) {
            const qint64 *number = std::get_if<qint64>(&value);
            if (!number || *number < 0 || *number > maximumInteger)
                return false;
        } else {
            return false;
        }
    }
    // The slide count may be absent, but if present it is 0 or 1, since an item carries one
    // object; a count of 2 beside one encoded slide is refused.
    const std::optional<qint64> slides = integer(SVPasteboardType::slideObjectCount);
    return objects == 1 && (!slides || *slides <= 1);
}

void SVPasteboardItem::write(const std::vector<SVPasteboardItem> &items, QMimeData &mimeData)
{
    if (items.empty())
        return;
    platform::PlistArray list;
    for (const SVPasteboardItem &item : items) {
        platform::PlistDictionary entries;
        // Bytes become property-list data and numbers become integers; items() relies on that
        // distinction to restore the kind of each value.
        for (const auto &[type, value] : item.m_values)
            std::visit([&entries, &type](const auto &stored) { entries.insert(type, platform::PlistValue(stored)); },
                       value);
        list.push_back(platform::PlistValue(std::move(entries)));
    }
    mimeData.setData(SVPasteboardType::itemList, platform::PropertyList::writeBinary(platform::PlistValue(list)));
    // MIME data keeps one value per format, so the separate types of several items would overwrite
    // each other. They are written for a lone item, and longer lists travel in the list format
    // alone.
    if (items.size() != 1)
        return;
    for (const auto &[type, value] : items.front().m_values) {
        if (const QByteArray *bytes = std::get_if<QByteArray>(&value))
            mimeData.setData(type, *bytes);
        else
            mimeData.setData(type, QByteArray::number(std::get<qint64>(value)));
    }
}

std::vector<SVPasteboardItem> SVPasteboardItem::items(const QMimeData *mimeData)
{
    if (!mimeData)
        return {};
    std::vector<SVPasteboardItem> found;
    // When the list format is present it decides alone: a list that cannot be read gives no items,
    // without trying the separate types.
    if (mimeData->hasFormat(SVPasteboardType::itemList)) {
        try {
            const platform::PlistValue root = platform::PropertyList::read(mimeData->data(SVPasteboardType::itemList),
                                                                           platform::PropertyList::defaultLimits);
            const platform::PlistArray *list = root.arrayIf();
            if (!list)
                throw std::invalid_argument("the item list is no list");
            for (const platform::PlistValue &element : *list) {
                const platform::PlistDictionary *entries = element.dictionaryIf();
                if (!entries)
                    throw std::invalid_argument("an item is no record");
                SVPasteboardItem item;
                // The kind follows the stored value, not the type name; isWellFormed() afterwards
                // checks that the two agree.
                for (const auto &[type, value] : *entries) {
                    if (value.type() == platform::PlistValue::Type::data)
                        item.set(type, value.toData());
                    else if (value.type() == platform::PlistValue::Type::integer)
                        item.set(type, value.toInteger());
                    else
                        throw std::invalid_argument("a value of an item is neither data nor an integer");
                }
                if (!item.isWellFormed())
                    throw std::invalid_argument("an item does not hold one object with its counts and indexes");
                found.push_back(std::move(item));
            }
        } catch (const std::exception &error) {
            logRefusal("SVPasteboardItem.items", SVPasteboardType::itemList, QString::fromUtf8(error.what()));
            // Items already read are dropped too, so a list with two good items and a bad third
            // gives none.
            return {};
        }
        return found;
    }
    // Without a list, the separate types are gathered into one item, in the order of the type
    // lists and not that of the clipboard.
    SVPasteboardItem item;
    for (const QString &type : SVPasteboardType::dataTypes)
        if (mimeData->hasFormat(type))
            item.set(type, mimeData->data(type));
    for (const QString &type : SVPasteboardType::integerTypes) {
        if (!mimeData->hasFormat(type))
            continue;
        const std::optional<qint64> number = integerFromText(mimeData->data(type));
        if (!number) {
            logRefusal("SVPasteboardItem.items", type, QStringLiteral("no count or index"));
            return {};
        }
        item.set(type, *number);
    }
    // Contents with none of these types are ordinary clipboard data, so they give no items and no
    // log line.
    if (item.m_values.empty())
        return {};
    // Catches, for example, counts without an object, or two kinds of object side by side.
    if (!item.isWellFormed()) {
        logRefusal("SVPasteboardItem.items", SVPasteboardType::prefix,
                   QStringLiteral("the clipboard holds no single object"));
        return {};
    }
    found.push_back(std::move(item));
    return found;
}
