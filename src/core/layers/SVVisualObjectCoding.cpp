/*
 * Stores a visual object and reads it back over three roads: structured coding, property lists and
 * keyed archives. One shared field table drives all three, working on the two value records and a
 * temporary set of stored parts that is taken out of the object before a read and put back after
 * it. Effects travel beside the table, one slot per effect kind. The structured and property-list
 * roads also carry the flat keys of older documents. On those roads the order of a read matters:
 * table fields, then flat keys into the default effects, then effect slots, so that a stored slot
 * wins over the flat keys.
 */
#include "SVVisualObject.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindTable.h"
#include "model/SVColor.h"
#include "model/SVFields.h"
#include "model/SVPoint.h"
#include "model/SVStoredAsForm.h"
#include "model/SVTint.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/DictionaryArchiving.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"
#include "platform/media/ImageFactsReader.h"

#include <functional>

// What the roads store beside the two value records.
struct SVVisualObjectStoredParts {
    // The in-memory thumbnail as the roads carry it.
    struct Thumbnail {
        // The structured road carries it for a deep copy only.
        SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO;
        // Its data, made only where a road writes them: taking them may look the image up or start a render.
        std::function<std::optional<QByteArray>()> data;
        // Filled by a reader that found thumbnail data. While it stays empty, restoreStoredParts
        // keeps the thumbnail the object already has.
        std::optional<QImage> image;
    };

    // In keyframe order. After a read, completeStoredLists brings the list up to at least two
    // entries, so a short list here is allowed.
    std::vector<std::shared_ptr<SVTransform>> transforms;
    // May be empty while a reader works; completeStoredLists then adds one default envelope.
    std::vector<std::shared_ptr<SVEnvelope>> animations;
    // May be null. It is moved out and back around a read, so a document without the key leaves
    // the object's current reference in place.
    std::shared_ptr<SVCacheFileRef> thumbnailFile;
    Thumbnail thumbnail;
    // Readers start from the current identities and replace them when the key is found. An empty
    // list is not written, so on reading it looks the same as a missing key.
    QStringList smartGroup;
};

// Stored keys

namespace {

// Indexed by the numeric value of Key, so the order here must match the order of the enumerators.
// These strings are the keys in stored documents: changing one makes existing data under the old
// spelling unreadable. A new key needs an entry at the matching position and a larger array size.
constexpr std::array<const char *, 31> keyNames{
    "opacityEnvelope",
    "invisible",
    "mirrored",
    "syncTransforms",
    "pseudo3DLayer",
    "pseudo3DFactor",
    "metadata",
    "transforms",
    "animations",
    "thumbnailImage",
    "thumbnailFile",
    "placeholder",
    "applyPlaceholderStyle",
    "placeholderReplaceCount",
    "initialPlaceholderSize",
    "initialPlaceholderTransforms",
    "fileReplaceBehavior",
    "smartGroup",
    "class",
    "mask",
    "strokeWidth",
    "strokeColor",
    "newFillColor",
    "applyColorCorrection",
    "tint",
    "saturation",
    "gamma",
    "shadowOpacity",
    "shadowBlurRadius",
    "shadowOffset",
    "blendMode",
};

using Key = SVVisualObject::Key;
using FileReplaceBehavior = SVVisualObject::FileReplaceBehavior;

using StoredParts = SVVisualObjectStoredParts;
using StoredThumbnail = StoredParts::Thumbnail;

using Fields = SVFields<SVTypedRecords<SVStoredFieldTypesAnd<std::shared_ptr<SVCacheFileRef>>,
                                       SVVisualObject::VisualValues, SVVisualObject::PlaceholderValues, StoredParts>>;
using Field = Fields::Field;

// A size borrows the text form of a point, with the width as x and the height as y: 40 by 30 is
// written as the point (40, 30). sizeFromString reverses this, so the two must keep the same
// order.
QString sizeString(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

// Text that does not parse as a point gives nullopt rather than a zero size, which leaves the
// fallback to the caller. The flat shadow offset, for one, falls back to 0 by 0.
std::optional<QSizeF> sizeFromString(const QString &text)
{
    const std::optional<QPointF> point = platform::pointFromString(text);
    return point ? std::optional<QSizeF>(QSizeF(point->x(), point->y())) : std::nullopt;
}

// The counterpart of metadataFromArchive. The dictionary is turned into a variant map first,
// because the archive is built from variants and not from property-list values.
QByteArray metadataArchive(const platform::PlistDictionary &metadata)
{
    return platform::archiveData(platform::PlistValue(metadata).toVariant().toMap());
}

// An unreadable archive, or one holding values no property list can, gives no metadata.
platform::PlistDictionary metadataFromArchive(const QByteArray &data)
{
    // Both steps can throw: opening the archive, and turning its variants into property-list
    // values. Catching the error here keeps damaged metadata from failing the read of the whole
    // object.
    try {
        const platform::PlistValue value = platform::PlistValue::fromVariant(platform::dictionaryFromArchiveData(data));
        if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
            return *dictionary;
    } catch (const platform::CodingError &) {
    }
    // Reached after a caught error and also when the converted value is not a dictionary.
    return {};
}

// The metadata: archived data on the structured and property-list roads, where a dictionary reads as
// well, and the dictionary itself in keyed archives.
class ArchivedMetadata : public SVFieldForm<platform::PlistDictionary> {
public:
    void encode(platform::KeyedEncodingContainer &container, const QString &key,
                const platform::PlistDictionary &metadata) const override
    {
        container.encode(key, metadataArchive(metadata));
    }
    void decode(const platform::KeyedDecodingContainer &container, const QString &key,
                platform::PlistDictionary &metadata) const override
    {
        // A missing key leaves the metadata as it was; the choice between the two stored shapes is
        // made in take.
        if (const auto stored = container.decodeIfPresent<platform::PlistValue>(key))
            take(*stored, metadata);
    }
    void write(platform::PlistDictionary &plist, const QString &key,
               const platform::PlistDictionary &metadata) const override
    {
        plist.insert(key, metadataArchive(metadata));
    }
    void read(const platform::PlistDictionary &plist, const QString &key,
              platform::PlistDictionary &metadata) const override
    {
        if (const platform::PlistValue *stored = plist.find(key))
            take(*stored, metadata);
    }
    void archive(platform::KeyedArchiver &archiver, const QString &key,
                 const platform::PlistDictionary &metadata) const override
    {
        // Unlike the other two roads, the dictionary goes in as an object graph, without being
        // wrapped in archived data first. The matching reader therefore expects a map and does not
        // go through take.
        archiver.encode(key, platform::PlistValue(metadata).toVariant());
    }
    void unarchive(platform::KeyedUnarchiver &coder, const QString &key,
                   platform::PlistDictionary &metadata) const override
    {
        // The list names the classes allowed while decoding. It has to cover the values nested in
        // the dictionary as well as the dictionary itself, so a new kind of metadata value would
        // need its class added here.
        const QVariant stored = coder.decodeObjectIfPresent(
            key, {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSString"),
                  QStringLiteral("NSNumber"), QStringLiteral("NSDate"), QStringLiteral("NSData")});
        // The check is on the exact type, so a missing object or one of another type leaves the
        // metadata untouched.
        if (stored.metaType() != QMetaType::fromType<QVariantMap>())
            return;
        // A map can still hold values that no property list accepts. In that case the conversion
        // throws and the current metadata stays, whereas unreadable archived data on the other
        // roads replaces it with an empty dictionary.
        try {
            const platform::PlistValue value = platform::PlistValue::fromVariant(stored);
            if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
                metadata = *dictionary;
        } catch (const platform::CodingError &) {
        }
    }

private:
    // Accepts both stored shapes. A dictionary is copied as it is, and data is opened as an
    // archive, which yields empty metadata if it cannot be read. A value of any other type, such
    // as a string, changes nothing.
    static void take(const platform::PlistValue &stored, platform::PlistDictionary &metadata)
    {
        if (const platform::PlistDictionary *dictionary = stored.dictionaryIf())
            metadata = *dictionary;
        else if (stored.type() == platform::PlistValue::Type::data)
            metadata = metadataFromArchive(stored.toData());
    }
};

// The thumbnail's data: in a structured deep copy and in keyed archives, where there are any.
class ThumbnailData : public SVFieldForm<StoredThumbnail> {
public:
    void encode(platform::KeyedEncodingContainer &container, const QString &key,
                const StoredThumbnail &thumbnail) const override
    {
        // The purpose is tested before data() is called, so saving to a file never pays for an
        // image lookup or a render whose result would be dropped.
        if (thumbnail.purpose != SVModelObject::CodingPurpose::deepCopy)
            return;
        if (const std::optional<QByteArray> data = thumbnail.data())
            container.encode(key, *data);
    }
    void decode(const platform::KeyedDecodingContainer &container, const QString &key,
                StoredThumbnail &thumbnail) const override
    {
        // Mirrors the test in encode: outside a deep copy the key is ignored even if it is
        // present.
        if (thumbnail.purpose != SVModelObject::CodingPurpose::deepCopy)
            return;
        if (const auto data = container.decodeIfPresent<QByteArray>(key))
            thumbnail.image = platform::media::ImageFactsReader::image(*data);
    }
    void archive(platform::KeyedArchiver &archiver, const QString &key, const StoredThumbnail &thumbnail) const override
    {
        // Keyed archives take the data whatever the purpose is. This is the place where the
        // callable runs on that road, and an empty result leaves the key out.
        if (const std::optional<QByteArray> data = thumbnail.data())
            archiver.encode(key, QVariant(*data));
    }
    void unarchive(platform::KeyedUnarchiver &coder, const QString &key, StoredThumbnail &thumbnail) const override
    {
        const QVariant data = coder.decodeObjectIfPresent(key, {QStringLiteral("NSData")});
        if (data.metaType() == QMetaType::fromType<QByteArray>())
            thumbnail.image = platform::media::ImageFactsReader::image(data.toByteArray());
    }
};

// A list of identities, written only when it holds any.
class IdentityList : public SVFieldForm<QStringList> {
public:
    void encode(platform::KeyedEncodingContainer &container, const QString &key,
                const QStringList &uuids) const override
    {
        // The list is converted to a vector of strings, the same type that decode asks for.
        if (!uuids.isEmpty())
            container.encode(key, std::vector<QString>(uuids.begin(), uuids.end()));
    }
    void decode(const platform::KeyedDecodingContainer &container, const QString &key,
                QStringList &uuids) const override
    {
        if (const auto stored = container.decodeIfPresent<std::vector<QString>>(key))
            uuids = QStringList(stored->begin(), stored->end());
    }
    void write(platform::PlistDictionary &plist, const QString &key, const QStringList &uuids) const override
    {
        if (!uuids.isEmpty())
            plist.insert(key, platform::PlistArray(uuids.begin(), uuids.end()));
    }
    void read(const platform::PlistDictionary &plist, const QString &key, QStringList &uuids) const override
    {
        const platform::PlistValue *stored = plist.find(key);
        if (!stored || !stored->arrayIf())
            return;
        // The old identities go once an array is found, even if it is empty. Entries that are not
        // strings are skipped: an array of "a", 5 and "b" gives "a" and "b".
        uuids.clear();
        for (const platform::PlistValue &entry : *stored->arrayIf()) {
            if (const QString *uuid = entry.stringIf())
                uuids.append(*uuid);
        }
    }
    void archive(platform::KeyedArchiver &archiver, const QString &key, const QStringList &uuids) const override
    {
        if (!uuids.isEmpty())
            archiver.encode(key, QVariant(uuids));
    }
    void unarchive(platform::KeyedUnarchiver &coder, const QString &key, QStringList &uuids) const override
    {
        const QVariant stored =
            coder.decodeObjectIfPresent(key, {QStringLiteral("NSArray"), QStringLiteral("NSString")});
        // An archived array may come back as a list of variants or as a list of strings, and both
        // are accepted. Here the entries are converted rather than filtered, so a number 5 among
        // them becomes the text "5", unlike in the property-list reader.
        if (stored.metaType() == QMetaType::fromType<QVariantList>() ||
            stored.metaType() == QMetaType::fromType<QStringList>())
            uuids = stored.toStringList();
    }
};

// The single list of table-driven fields, built on the first call and shared by all objects
// afterwards. Each entry ties a key to a member of one of the two value records or of the stored
// parts, so a field added here takes part in reading and writing without changes to the roads
// themselves. Fields whose stored form differs from their type name a form object that does the
// conversion.
const Fields &fields()
{
    using V = SVVisualObject::VisualValues;
    using P = SVVisualObject::PlaceholderValues;
    // In the order the roads write them; the effect slots and the flat keys of older documents follow.
    static const Fields table({
        Field(toString(Key::opacityEnvelope), &V::opacityEnvelope).required(),
        {toString(Key::invisible), &V::hidden},
        {toString(Key::mirrored), &V::mirrored},
        {toString(Key::syncTransforms), &V::syncTransforms},
        Field(toString(Key::pseudo3DLayer), &V::pseudo3DLayer).storedOnlyOn(SVFieldRoad::structured),
        Field(toString(Key::pseudo3DFactor), &V::pseudo3DFactor).storedOnlyOn(SVFieldRoad::structured),
        Field(toString(Key::metadata), &V::metadata, ArchivedMetadata()),
        Field(toString(Key::transforms), &StoredParts::transforms).required(),
        Field(toString(Key::animations), &StoredParts::animations).required(),
        {toString(Key::thumbnailFile), &StoredParts::thumbnailFile},
        Field(toString(Key::thumbnailImage), &StoredParts::thumbnail, ThumbnailData()),
        {toString(Key::placeholder), &P::isPlaceholder},
        {toString(Key::applyPlaceholderStyle), &P::applyPlaceholderStyle},
        {toString(Key::placeholderReplaceCount), &P::placeholderReplaceCount},
        Field(toString(Key::fileReplaceBehavior), &P::fileReplaceBehavior,
              SVStoredAsForm<FileReplaceBehavior, qint64>([](FileReplaceBehavior behavior) { return qint64(behavior); },
                                                          P::fileReplaceBehaviorFromRaw)
                  .rejectedAs(QStringLiteral("FileReplaceBehavior"), QStringLiteral("raw"))),
        Field(toString(Key::initialPlaceholderSize), &P::initialPlaceholderSize,
              SVStoredAsForm<QSizeF, QString>(sizeString, sizeFromString)),
        {toString(Key::initialPlaceholderTransforms), &P::initialPlaceholderTransforms},
        Field(toString(Key::smartGroup), &StoredParts::smartGroup, IdentityList()),
    });
    return table;
}

} // namespace

// The cast value is used as an index without a range check, so the key must be one of the
// enumerators that keyNames covers.
QString toString(SVVisualObject::Key key)
{
    return QString::fromLatin1(keyNames[static_cast<std::size_t>(key)]);
}

// The reverse of toString, by a linear search with an exact, case-sensitive match. For example,
// "tint" is found at index 24 and that index is cast to the key; unknown text gives nullopt.
std::optional<SVVisualObject::Key> SVVisualObject::keyFromString(const QString &text)
{
    for (std::size_t index = 0; index < keyNames.size(); ++index) {
        if (text == QLatin1String(keyNames[index]))
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

// Lists the keys of the field table. The effect slot keys and the flat legacy keys are not in that
// table, so they are not part of the result.
QStringList SVVisualObject::fieldKeys()
{
    return fields().keys();
}

void SVVisualObject::completeStoredLists()
{
    // Later readers take the first and last keyframe and the first envelope: a short stored list would
    // send them past its end.
    while (m_transforms.size() < 2) {
        // An empty list gets a default transform and then a copy of it. A list with one transform
        // gets a copy of that one, so its first and last keyframes agree and nothing moves between
        // them. Lists of two or more are left alone.
        m_transforms.push_back(m_transforms.empty() ? std::make_shared<SVTransform>()
                                                    : SVTransform::withTransform(*m_transforms.back()));
        // Transforms made here did not come through a reader that could give them a document, so
        // they get the object's own, if it has one yet.
        if (const std::shared_ptr<SVDocument> owner = document())
            m_transforms.back()->setDocument(owner);
    }
    if (m_animations.empty())
        m_animations.push_back(std::make_shared<SVEnvelope>());
}

// Gathers what the writers need. The thumbnail data is passed as a callable that captures this
// object, so the result must not outlive it; the roads use it up within the call that writes the
// fields. The image stays empty because writers ask for data instead.
StoredParts SVVisualObject::storedParts(CodingPurpose purpose) const
{
    return {storedTransforms(),
            storedAnimations(),
            m_thumbnailFileRef,
            {purpose, [this] { return thumbnailData(); }, {}},
            storedSmartGroupUUIDs()};
}

// Taking the lists and the thumbnail file for reading, with the purpose the reader runs for.
StoredParts SVVisualObject::takeStoredParts(CodingPurpose purpose)
{
    // The moves leave the members empty until restoreStoredParts runs, so nothing in between may
    // use the object's transforms, animations or thumbnail file. Passing the current values along
    // means that a field missing from the document keeps them. The data callable is left empty and
    // must not be called on these parts; readers fill the image instead.
    return {std::move(m_transforms),
            std::move(m_animations),
            std::move(m_thumbnailFileRef),
            {purpose, {}, {}},
            storedSmartGroupUUIDs()};
}

// What a reader took, back in place; the smart group through its setter.
void SVVisualObject::restoreStoredParts(StoredParts parts)
{
    m_transforms = std::move(parts.transforms);
    m_animations = std::move(parts.animations);
    // Runs once both lists are back, since it works on the members and not on the parts.
    completeStoredLists();
    m_thumbnailFileRef = std::move(parts.thumbnailFile);
    // Assigning without this test would wipe an existing thumbnail whenever the document carried
    // none.
    if (parts.thumbnail.image)
        m_thumbnailImage = std::move(parts.thumbnail.image);
    setSmartGroupUUIDs(parts.smartGroup);
}

// Structured road

void SVVisualObject::encode(platform::StructuredEncoder &encoder) const
{
    SVMediaObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    // An encoder that states no purpose is treated as writing a file, which leaves out the
    // thumbnail data and adds the flat keys.
    const SVModelObject::CodingPurpose purpose =
        codingPurposeIn(encoder.userInfo()).value_or(SVModelObject::CodingPurpose::fileIO);
    fields().encode(container, visualValues(), placeholderValues(), storedParts(purpose));
    svForEachEffectSlot(m_effects, [&container](const SVEffectKindRow &row, const auto &slot, auto) {
        container.encode(row.slotKey, *slot);
    });
    // A deep copy is read back through the effect slots alone, so the flat keys would be extra
    // work there. readStructured makes the same test.
    if (purpose == SVModelObject::CodingPurpose::fileIO)
        encodeLegacy(container);
}

void SVVisualObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const SVModelObject::CodingPurpose purpose =
        codingPurposeIn(decoder.userInfo()).value_or(SVModelObject::CodingPurpose::fileIO);
    StoredParts parts = takeStoredParts(purpose);
    fields().decode(container, m_visualValues, m_placeholderValues, parts);
    // The parts have to be back before anything else uses the object, as its lists are empty until
    // then.
    restoreStoredParts(std::move(parts));
    if (purpose == SVModelObject::CodingPurpose::fileIO)
        decodeLegacy(container);

    // Slots come after the flat keys and replace the whole effect. Take a disabled stroke of width
    // 5: its flat strokeWidth is 0, while its slot holds width 5 and the disabled state. Read in
    // this order, the slot restores both; the other way round, the flat 0 would overwrite the
    // width.
    svForEachEffectSlot(m_effects, [&container](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (auto effect = container.decodeIfPresent<std::shared_ptr<Effect>>(row.slotKey))
            slot = std::move(*effect);
    });
}

std::shared_ptr<SVModelObject> SVVisualObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // Creates exactly this class, so a subclass that needs copies of its own type has to override
    // the method.
    return std::make_shared<SVVisualObject>(decoder);
}

// Property-list road

platform::PlistDictionary SVVisualObject::plist() const
{
    platform::PlistDictionary dictionary = SVMediaObject::plist();
    fields().write(dictionary, visualValues(), placeholderValues(), storedParts(CodingPurpose::fileIO));
    // One index picks both the row and the slot, so m_effects must be in the same order as the
    // table of effect kinds.
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index)
        dictionary.insert(SVEffectKindRow::all()[index].slotKey, m_effects.at(index)->plist());
    writeLegacyPlist(dictionary);
    return dictionary;
}

void SVVisualObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    // This road has no deep copy, so the purpose is fixed to file reading.
    StoredParts parts = takeStoredParts(CodingPurpose::fileIO);
    fields().read(plist, m_visualValues, m_placeholderValues, parts, document);
    restoreStoredParts(std::move(parts));
    readLegacyPlist(plist, document);
    // As on the structured road, slots follow the flat keys. A slot whose key is missing or does
    // not hold a dictionary keeps the default effect, including whatever the flat keys set on it.
    svForEachEffectSlot(m_effects, [&plist, &document](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (const platform::PlistValue *stored = plist.find(row.slotKey); stored && stored->dictionaryIf())
            slot = make<Effect>(*stored->dictionaryIf(), document, nullptr);
    });
}

// Keyed-archive road

void SVVisualObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    // The base class writes its part first. This road carries no flat keys, and the effects go in
    // as objects rather than as dictionaries.
    SVMediaObject::encodeWith(archiver);
    fields().archive(archiver, visualValues(), placeholderValues(), storedParts(CodingPurpose::fileIO));
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index)
        archiver.encode(SVEffectKindRow::all()[index].slotKey, m_effects.at(index));
}

void SVVisualObject::readArchive(platform::KeyedUnarchiver &coder)
{
    StoredParts parts = takeStoredParts(CodingPurpose::fileIO);
    fields().unarchive(coder, m_visualValues, m_placeholderValues, parts);
    restoreStoredParts(std::move(parts));
    svForEachEffectSlot(m_effects, [&coder](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        // An object of an unexpected class turns into null in the cast, and a null result leaves
        // the slot with the effect it had. The slot therefore never receives an effect of the
        // wrong kind.
        if (auto effect = std::dynamic_pointer_cast<Effect>(
                platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(row.slotKey, {row.className}))))
            slot = std::move(effect);
    });
}

void SVVisualObject::registerArchiveClass()
{
    // The static local makes the registration run once however often this is called, also when
    // threads call it together. The comma expression supplies the true that initialises it,
    // whatever the registration returns. The names run from this class up to the root.
    static const bool registered = (SVModelObject::registerArchiveClass<SVVisualObject>(
                                        {QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
                                         QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                    true);
    Q_UNUSED(registered);
}

// The flat keys of older documents, written beside the effects and read into the default effects

void SVVisualObject::writeLegacyPlist(platform::PlistDictionary &dictionary) const
{
    // Needs the default effects in place, along with the colours and the tint that are read
    // through them; the shadow offset alone may be null and is then written as zero.
    dictionary.insert(toString(Key::legacyClass), legacyClassName());
    dictionary.insert(toString(Key::mask), effectMask()->legacyPlist());
    // The flat keys have no separate flag for the stroke, so a width of 0 stands for a disabled
    // one. A disabled stroke of width 5 is written as 0, an enabled one as 5.
    dictionary.insert(toString(Key::strokeWidth), effectStroke()->enabled() ? effectStroke()->width() : 0.0);
    dictionary.insert(toString(Key::strokeColor), effectStroke()->color()->plist());
    dictionary.insert(toString(Key::newFillColor), effectBackground()->color()->plist());
    dictionary.insert(toString(Key::applyColorCorrection), effectColorCorrection()->enabled());
    dictionary.insert(toString(Key::tint), effectColorCorrection()->tint()->plist());
    dictionary.insert(toString(Key::saturation), effectColorCorrection()->saturation());
    dictionary.insert(toString(Key::gamma), effectColorCorrection()->gamma());
    // Shadow opacity has no value of its own in the effect: it is the alpha of the shadow's
    // colour, and the reader puts it back there.
    dictionary.insert(toString(Key::shadowOpacity), effectShadow()->color()->a());
    dictionary.insert(toString(Key::shadowBlurRadius), effectShadow()->blurRadius());
    const std::shared_ptr<SVPoint> offset = effectShadow()->offset();
    dictionary.insert(toString(Key::shadowOffset),
                      sizeString(offset ? QSizeF(offset->x(), offset->y()) : QSizeF(0.0, 0.0)));
    dictionary.insert(toString(Key::blendMode), effectBlendMode()->mode());
}

void SVVisualObject::readLegacyPlist(const platform::PlistDictionary &plist,
                                     const std::shared_ptr<SVDocument> &document)
{
    // Gives null both for a missing key and for a value that is not a dictionary, so each caller
    // below needs one test. The pointer refers into plist and is valid as long as that is.
    const auto dictionary = [&plist](Key key) -> const platform::PlistDictionary * {
        const platform::PlistValue *stored = plist.find(toString(key));
        return stored ? stored->dictionaryIf() : nullptr;
    };
    if (const platform::PlistDictionary *mask = dictionary(Key::mask))
        effectMask()->readFromLegacyPlist(*mask);
    if (const platform::PlistDictionary *color = dictionary(Key::newFillColor))
        effectBackground()->setColor(make<SVColor>(*color, document, effectBackground()));
    if (const auto width = plist.decodeIfPresent<double>(Key::strokeWidth)) {
        effectStroke()->setWidth(*width);
        // A positive width switches the stroke on. Zero leaves the enabled state as it was rather
        // than switching it off.
        if (effectStroke()->width() > 0.0)
            effectStroke()->setEnabled(true);
    }
    if (const platform::PlistDictionary *color = dictionary(Key::strokeColor))
        effectStroke()->setColor(make<SVColor>(*color, document, effectStroke()));
    if (const auto apply = plist.decodeIfPresent<bool>(Key::applyColorCorrection))
        effectColorCorrection()->setEnabled(*apply);
    if (const platform::PlistDictionary *tint = dictionary(Key::tint))
        effectColorCorrection()->setTint(make<SVTint>(*tint, document, effectColorCorrection()));
    if (const auto saturation = plist.decodeIfPresent<double>(Key::saturation))
        effectColorCorrection()->setSaturation(*saturation);
    if (const auto gamma = plist.decodeIfPresent<double>(Key::gamma))
        effectColorCorrection()->setGamma(*gamma);
    if (const auto opacity = plist.decodeIfPresent<double>(Key::shadowOpacity))
        effectShadow()->color()->setA(*opacity);
    if (const auto radius = plist.decodeIfPresent<double>(Key::shadowBlurRadius))
        effectShadow()->setBlurRadius(*radius);
    if (const platform::PlistValue *stored = plist.find(toString(Key::shadowOffset)); stored && stored->stringIf()) {
        // Text that cannot be parsed sets a zero offset, while a missing key or a value that is
        // not a string keeps the current one.
        const QSizeF size = sizeFromString(*stored->stringIf()).value_or(QSizeF(0.0, 0.0));
        const auto offset = std::make_shared<SVPoint>(size.width(), size.height());
        effectShadow()->setOffset(offset);
        // The point is made from two numbers, so its parent and document are set by hand; the
        // colours and the tint above get theirs through make.
        offset->setParent(effectShadow());
        offset->setDocument(document);
    }
    if (const platform::PlistValue *stored = plist.find(toString(Key::blendMode)); stored && stored->isNumber()) {
        // The number is read as a real and cut to an integer, so 3.0 gives mode 3. A mode above 0
        // enables the effect, and 0 or less disables it.
        const auto mode = static_cast<qint64>(stored->toReal());
        effectBlendMode()->setEnabled(mode > 0);
        effectBlendMode()->setMode(mode);
    }
}

// The structured twin of writeLegacyPlist, with the same keys. Colours and the tint are encoded as
// objects here, and the shadow offset uses the point's own text form, so each reader has to be
// paired with the writer of its own road.
void SVVisualObject::encodeLegacy(platform::KeyedEncodingContainer &container) const
{
    container.encode(Key::legacyClass, legacyClassName());
    container.encode(Key::mask, platform::PlistValue(effectMask()->legacyPlist()));
    container.encode(Key::strokeWidth, effectStroke()->enabled() ? effectStroke()->width() : 0.0);
    container.encode(toString(Key::strokeColor), *effectStroke()->color());
    container.encode(toString(Key::newFillColor), *effectBackground()->color());
    container.encode(Key::applyColorCorrection, effectColorCorrection()->enabled());
    container.encode(toString(Key::tint), *effectColorCorrection()->tint());
    container.encode(Key::saturation, effectColorCorrection()->saturation());
    container.encode(Key::gamma, effectColorCorrection()->gamma());
    container.encode(Key::shadowOpacity, effectShadow()->color()->a());
    container.encode(Key::shadowBlurRadius, effectShadow()->blurRadius());
    const std::shared_ptr<SVPoint> offset = effectShadow()->offset();
    // A shadow without an offset is written as a default point, so the key is present in either
    // case.
    container.encode(Key::shadowOffset, offset ? offset->string() : SVPoint().string());
    container.encode(Key::blendMode, effectBlendMode()->mode());
}

// Changes the default effects in place, so it must run before readStructured replaces them with
// stored slots. Each missing key leaves its setting alone, which lets a document with just some of
// the flat keys load.
void SVVisualObject::decodeLegacy(const platform::KeyedDecodingContainer &container)
{
    if (const auto mask = container.decodeIfPresent<platform::PlistValue>(toString(Key::mask))) {
        if (const platform::PlistDictionary *dictionary = mask->dictionaryIf())
            effectMask()->readFromLegacyPlist(*dictionary);
    }
    if (auto color = container.decodeIfPresent<std::shared_ptr<SVColor>>(toString(Key::newFillColor)))
        effectBackground()->setColor(*color);
    if (const auto width = container.decodeIfPresent<double>(toString(Key::strokeWidth))) {
        effectStroke()->setWidth(*width);
        // The same rule as on the property-list road: a width of 2 enables the stroke, while 0
        // sets the width and leaves the enabled state.
        if (*width > 0.0)
            effectStroke()->setEnabled(true);
    }
    if (auto color = container.decodeIfPresent<std::shared_ptr<SVColor>>(toString(Key::strokeColor)))
        effectStroke()->setColor(*color);
    if (const auto apply = container.decodeIfPresent<bool>(toString(Key::applyColorCorrection)))
        effectColorCorrection()->setEnabled(*apply);
    if (auto tint = container.decodeIfPresent<std::shared_ptr<SVTint>>(toString(Key::tint)))
        effectColorCorrection()->setTint(*tint);
    if (const auto saturation = container.decodeIfPresent<double>(toString(Key::saturation)))
        effectColorCorrection()->setSaturation(*saturation);
    if (const auto gamma = container.decodeIfPresent<double>(toString(Key::gamma)))
        effectColorCorrection()->setGamma(*gamma);
    if (const auto opacity = container.decodeIfPresent<double>(toString(Key::shadowOpacity)))
        effectShadow()->color()->setA(*opacity);
    if (const auto radius = container.decodeIfPresent<double>(toString(Key::shadowBlurRadius)))
        effectShadow()->setBlurRadius(*radius);
    if (const auto text = container.decodeIfPresent<QString>(toString(Key::shadowOffset)))
        effectShadow()->setOffset(SVPoint::withString(*text));
    // The enabled state is derived from the mode, as the flat keys hold no flag for it: mode 4
    // enables the effect, mode 0 disables it.
    if (const auto mode = container.decodeIfPresent<qint64>(toString(Key::blendMode))) {
        effectBlendMode()->setEnabled(*mode > 0);
        effectBlendMode()->setMode(*mode);
    }
}
