#include "SVVisualObject.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindTable.h"
#include "model/SVColor.h"
#include "model/SVFields.h"
#include "model/SVPoint.h"
#include "model/SVTint.h"
#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/DictionaryArchiving.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"

// Stored keys

namespace {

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

// The keyframe and envelope lists as the roads store them, beside the two value records.
struct StoredLists {
    std::vector<std::shared_ptr<SVTransform>> transforms;
    std::vector<std::shared_ptr<SVEnvelope>> animations;
};
using Fields = SVFields<SVRecords<SVVisualObject::VisualValues, SVVisualObject::PlaceholderValues, StoredLists>>;
using Field = Fields::Field;

// The key a hand-coded field stands for; the tag of a coded field names none of the keys the roads code by hand.
Key keyOf(const Field &field)
{
    return static_cast<Key>(field.tag);
}

const Fields &fields()
{
    using V = SVVisualObject::VisualValues;
    using P = SVVisualObject::PlaceholderValues;
    const auto handCoded = [](Key key) { return Field(toString(key)).taggedAs(static_cast<int>(key)); };
    // In the order the roads write them; the effect slots and the flat keys of older documents follow.
    static const Fields table({
        Field(toString(Key::opacityEnvelope), &V::opacityEnvelope).required(),
        {toString(Key::invisible), &V::hidden},
        {toString(Key::mirrored), &V::mirrored},
        {toString(Key::syncTransforms), &V::syncTransforms},
        // Only the structured road stores the two pseudo-3D values.
        handCoded(Key::pseudo3DLayer),
        handCoded(Key::pseudo3DFactor),
        // Archived data on two roads, the dictionary itself in keyed archives.
        handCoded(Key::metadata),
        Field(toString(Key::transforms), &StoredLists::transforms).required(),
        Field(toString(Key::animations), &StoredLists::animations).required(),
        // Both thumbnail entries are coded under the file's key; the image travels only with some purposes.
        handCoded(Key::thumbnailFile),
        {toString(Key::thumbnailImage)},
        {toString(Key::placeholder), &P::isPlaceholder},
        {toString(Key::applyPlaceholderStyle), &P::applyPlaceholderStyle},
        {toString(Key::placeholderReplaceCount), &P::placeholderReplaceCount},
        // Checked against the cases on reading.
        handCoded(Key::fileReplaceBehavior),
        // A size in its text form.
        handCoded(Key::initialPlaceholderSize),
        {toString(Key::initialPlaceholderTransforms), &P::initialPlaceholderTransforms},
        // Written only when not empty, read through its setter.
        handCoded(Key::smartGroup),
    });
    return table;
}

QString sizeString(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

std::optional<QSizeF> sizeFromString(const QString &text)
{
    const std::optional<QPointF> point = platform::pointFromString(text);
    return point ? std::optional<QSizeF>(QSizeF(point->x(), point->y())) : std::nullopt;
}

QByteArray metadataArchive(const platform::PlistDictionary &metadata)
{
    return platform::archiveData(platform::PlistValue(metadata).toVariant().toMap());
}

// An unreadable archive, or one holding values no property list can, gives no metadata.
platform::PlistDictionary metadataFromArchive(const QByteArray &data)
{
    try {
        const platform::PlistValue value = platform::PlistValue::fromVariant(platform::dictionaryFromArchiveData(data));
        if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
            return *dictionary;
    } catch (const platform::CodingError &) {
    }
    return {};
}

} // namespace

QString toString(SVVisualObject::Key key)
{
    return QString::fromLatin1(keyNames[static_cast<std::size_t>(key)]);
}

std::optional<SVVisualObject::Key> SVVisualObject::keyFromString(const QString &text)
{
    for (std::size_t index = 0; index < keyNames.size(); ++index) {
        if (text == QLatin1String(keyNames[index]))
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

void SVVisualObject::completeStoredLists()
{
    // Later readers take the first and last keyframe and the first envelope: a short stored list would
    // send them past its end.
    while (m_transforms.size() < 2) {
        m_transforms.push_back(m_transforms.empty() ? std::make_shared<SVTransform>()
                                                    : SVTransform::withTransform(*m_transforms.back()));
        if (const std::shared_ptr<SVDocument> owner = document())
            m_transforms.back()->setDocument(owner);
    }
    if (m_animations.empty())
        m_animations.push_back(std::make_shared<SVEnvelope>());
}

// Structured road

void SVVisualObject::encode(platform::StructuredEncoder &encoder) const
{
    SVMediaObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    const SVModelObject::CodingPurpose purpose =
        codingPurposeIn(encoder.userInfo()).value_or(SVModelObject::CodingPurpose::fileIO);
    const VisualValues &visual = visualValues();
    const PlaceholderValues &placeholder = placeholderValues();
    const StoredLists lists{storedTransforms(), storedAnimations()};
    fields().encode(container, visual, placeholder, lists, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::pseudo3DLayer:
            container.encode(field.key, visual.pseudo3DLayer);
            return true;
        case Key::pseudo3DFactor:
            container.encode(field.key, visual.pseudo3DFactor);
            return true;
        case Key::metadata:
            container.encode(field.key, metadataArchive(visual.metadata));
            return true;
        case Key::thumbnailFile:
            encodeThumbnail(container, purpose);
            return true;
        case Key::fileReplaceBehavior:
            container.encode(field.key, static_cast<qint64>(placeholder.fileReplaceBehavior));
            return true;
        case Key::initialPlaceholderSize:
            container.encode(field.key, sizeString(placeholder.initialPlaceholderSize));
            return true;
        case Key::smartGroup:
            if (!storedSmartGroupUUIDs().isEmpty())
                container.encode(field.key,
                                 std::vector<QString>(storedSmartGroupUUIDs().begin(), storedSmartGroupUUIDs().end()));
            return true;
        default:
            return false;
        }
    });
    svForEachEffectSlot(m_effects, [&container](const SVEffectKindRow &row, const auto &slot, auto) {
        container.encode(row.slotKey, *slot);
    });
    if (purpose == SVModelObject::CodingPurpose::fileIO)
        encodeLegacy(container);
}

void SVVisualObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const SVModelObject::CodingPurpose purpose =
        codingPurposeIn(decoder.userInfo()).value_or(SVModelObject::CodingPurpose::fileIO);
    StoredLists lists{std::move(m_transforms), std::move(m_animations)};
    fields().decode(container, m_visualValues, m_placeholderValues, lists, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::pseudo3DLayer:
            if (const auto layer = container.decodeIfPresent<bool>(field.key))
                m_visualValues.pseudo3DLayer = *layer;
            return true;
        case Key::pseudo3DFactor:
            if (const auto factor = container.decodeIfPresent<double>(field.key))
                m_visualValues.pseudo3DFactor = *factor;
            return true;
        case Key::metadata:
            // Written as archived data; a nested dictionary reads as well.
            if (const auto stored = container.decodeIfPresent<platform::PlistValue>(field.key)) {
                if (const platform::PlistDictionary *dictionary = stored->dictionaryIf())
                    m_visualValues.metadata = *dictionary;
                else if (stored->type() == platform::PlistValue::Type::data)
                    m_visualValues.metadata = metadataFromArchive(stored->toData());
            }
            return true;
        case Key::thumbnailFile:
            decodeThumbnail(container, purpose);
            return true;
        case Key::fileReplaceBehavior:
            if (const auto raw = container.decodeIfPresent<qint64>(field.key)) {
                const std::optional<FileReplaceBehavior> behavior = PlaceholderValues::fileReplaceBehaviorFromRaw(*raw);
                if (!behavior)
                    throw platform::CodingError(
                        platform::CodingError::Kind::dataCorrupted,
                        QStringLiteral("Cannot initialize FileReplaceBehavior from invalid raw value %1").arg(*raw));
                m_placeholderValues.fileReplaceBehavior = *behavior;
            }
            return true;
        case Key::initialPlaceholderSize:
            if (const auto text = container.decodeIfPresent<QString>(field.key)) {
                if (const std::optional<QSizeF> size = sizeFromString(*text))
                    m_placeholderValues.initialPlaceholderSize = *size;
            }
            return true;
        case Key::smartGroup:
            if (const auto uuids = container.decodeIfPresent<std::vector<QString>>(field.key))
                setSmartGroupUUIDs(QStringList(uuids->begin(), uuids->end()));
            return true;
        default:
            return false;
        }
    });
    m_transforms = std::move(lists.transforms);
    m_animations = std::move(lists.animations);
    completeStoredLists();
    if (purpose == SVModelObject::CodingPurpose::fileIO)
        decodeLegacy(container);

    svForEachEffectSlot(m_effects, [&container](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (auto effect = container.decodeIfPresent<std::shared_ptr<Effect>>(row.slotKey))
            slot = std::move(*effect);
    });
}

std::shared_ptr<SVModelObject> SVVisualObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVisualObject>(decoder);
}

// Property-list road

platform::PlistDictionary SVVisualObject::plist() const
{
    platform::PlistDictionary dictionary = SVMediaObject::plist();
    const VisualValues &visual = visualValues();
    const PlaceholderValues &placeholder = placeholderValues();
    const StoredLists lists{storedTransforms(), storedAnimations()};
    fields().write(dictionary, visual, placeholder, lists, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::metadata:
            dictionary.insert(field.key, metadataArchive(visual.metadata));
            return true;
        case Key::thumbnailFile:
            writeThumbnailPlist(dictionary);
            return true;
        case Key::fileReplaceBehavior:
            dictionary.insert(field.key, static_cast<qint64>(placeholder.fileReplaceBehavior));
            return true;
        case Key::initialPlaceholderSize:
            dictionary.insert(field.key, sizeString(placeholder.initialPlaceholderSize));
            return true;
        case Key::smartGroup:
            if (!storedSmartGroupUUIDs().isEmpty())
                dictionary.insert(field.key,
                                  platform::PlistArray(storedSmartGroupUUIDs().begin(), storedSmartGroupUUIDs().end()));
            return true;
        default:
            return false;
        }
    });
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index)
        dictionary.insert(SVEffectKindRow::all()[index].slotKey, m_effects.at(index)->plist());
    writeLegacyPlist(dictionary);
    return dictionary;
}

void SVVisualObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    StoredLists lists{std::move(m_transforms), std::move(m_animations)};
    fields().read(plist, m_visualValues, m_placeholderValues, lists, document, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::metadata:
            if (const platform::PlistValue *stored = plist.find(field.key)) {
                if (const platform::PlistDictionary *dictionary = stored->dictionaryIf())
                    m_visualValues.metadata = *dictionary;
                else if (stored->type() == platform::PlistValue::Type::data)
                    m_visualValues.metadata = metadataFromArchive(stored->toData());
            }
            return true;
        case Key::thumbnailFile:
            readThumbnailPlist(plist, document);
            return true;
        case Key::fileReplaceBehavior:
            if (const auto raw = plist.decodeIfPresent<qint64>(field.key)) {
                if (const auto behavior = PlaceholderValues::fileReplaceBehaviorFromRaw(*raw))
                    m_placeholderValues.fileReplaceBehavior = *behavior;
            }
            return true;
        case Key::initialPlaceholderSize:
            if (const platform::PlistValue *stored = plist.find(field.key); stored && stored->stringIf()) {
                if (const std::optional<QSizeF> size = sizeFromString(*stored->stringIf()))
                    m_placeholderValues.initialPlaceholderSize = *size;
            }
            return true;
        case Key::smartGroup:
            if (const platform::PlistValue *stored = plist.find(field.key); stored && stored->arrayIf()) {
                QStringList uuids;
                for (const platform::PlistValue &entry : *stored->arrayIf()) {
                    if (const QString *uuid = entry.stringIf())
                        uuids.append(*uuid);
                }
                setSmartGroupUUIDs(uuids);
            }
            return true;
        default:
            return false;
        }
    });
    m_transforms = std::move(lists.transforms);
    m_animations = std::move(lists.animations);
    completeStoredLists();
    readLegacyPlist(plist, document);
    svForEachEffectSlot(m_effects, [&plist, &document](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (const platform::PlistValue *stored = plist.find(row.slotKey); stored && stored->dictionaryIf())
            slot = make<Effect>(*stored->dictionaryIf(), document, nullptr);
    });
}

// Keyed-archive road

void SVVisualObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVMediaObject::encodeWith(archiver);
    const VisualValues &visual = visualValues();
    const PlaceholderValues &placeholder = placeholderValues();
    const StoredLists lists{storedTransforms(), storedAnimations()};
    fields().archive(archiver, visual, placeholder, lists, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::metadata:
            archiver.encode(field.key, platform::PlistValue(visual.metadata).toVariant());
            return true;
        case Key::thumbnailFile:
            encodeThumbnailWith(archiver);
            return true;
        case Key::fileReplaceBehavior:
            archiver.encode(field.key, static_cast<qint64>(placeholder.fileReplaceBehavior));
            return true;
        case Key::initialPlaceholderSize:
            // Archives carry no size values here: the size goes in its text form, as on the other roads.
            archiver.encode(field.key, sizeString(placeholder.initialPlaceholderSize));
            return true;
        case Key::smartGroup:
            if (!storedSmartGroupUUIDs().isEmpty())
                archiver.encode(field.key, QVariant(storedSmartGroupUUIDs()));
            return true;
        default:
            return false;
        }
    });
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index)
        archiver.encode(SVEffectKindRow::all()[index].slotKey, m_effects.at(index));
}

void SVVisualObject::readArchive(platform::KeyedUnarchiver &coder)
{
    StoredLists lists{std::move(m_transforms), std::move(m_animations)};
    fields().unarchive(coder, m_visualValues, m_placeholderValues, lists, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::metadata:
            if (const QVariant metadata = coder.decodeObjectIfPresent(
                    field.key, {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSString"),
                                QStringLiteral("NSNumber"), QStringLiteral("NSDate"), QStringLiteral("NSData")});
                metadata.metaType() == QMetaType::fromType<QVariantMap>()) {
                try {
                    const platform::PlistValue value = platform::PlistValue::fromVariant(metadata);
                    if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
                        m_visualValues.metadata = *dictionary;
                } catch (const platform::CodingError &) {
                }
            }
            return true;
        case Key::thumbnailFile:
            readThumbnailArchive(coder);
            return true;
        case Key::fileReplaceBehavior:
            if (const auto raw = coder.decodeIfPresent<qint64>(field.key)) {
                if (const auto behavior = PlaceholderValues::fileReplaceBehaviorFromRaw(*raw))
                    m_placeholderValues.fileReplaceBehavior = *behavior;
            }
            return true;
        case Key::initialPlaceholderSize:
            if (const QVariant text = coder.decodeObjectIfPresent(field.key, {QStringLiteral("NSString")});
                text.metaType() == QMetaType::fromType<QString>()) {
                if (const std::optional<QSizeF> size = sizeFromString(text.toString()))
                    m_placeholderValues.initialPlaceholderSize = *size;
            }
            return true;
        case Key::smartGroup:
            if (const QVariant uuids =
                    coder.decodeObjectIfPresent(field.key, {QStringLiteral("NSArray"), QStringLiteral("NSString")});
                uuids.metaType() == QMetaType::fromType<QVariantList>() ||
                uuids.metaType() == QMetaType::fromType<QStringList>())
                setSmartGroupUUIDs(uuids.toStringList());
            return true;
        default:
            return false;
        }
    });
    m_transforms = std::move(lists.transforms);
    m_animations = std::move(lists.animations);
    completeStoredLists();
    svForEachEffectSlot(m_effects, [&coder](const SVEffectKindRow &row, auto &slot, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (auto effect = std::dynamic_pointer_cast<Effect>(
                platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(row.slotKey, {row.className}))))
            slot = std::move(effect);
    });
}

void SVVisualObject::registerArchiveClass()
{
    static const bool registered = (SVModelObject::registerArchiveClass<SVVisualObject>(
                                        {QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
                                         QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                    true);
    Q_UNUSED(registered);
}

// The flat keys of older documents, written beside the effects and read into the default effects

void SVVisualObject::writeLegacyPlist(platform::PlistDictionary &dictionary) const
{
    dictionary.insert(toString(Key::legacyClass), legacyClassName());
    dictionary.insert(toString(Key::mask), effectMask()->legacyPlist());
    dictionary.insert(toString(Key::strokeWidth), effectStroke()->enabled() ? effectStroke()->width() : 0.0);
    dictionary.insert(toString(Key::strokeColor), effectStroke()->color()->plist());
    dictionary.insert(toString(Key::newFillColor), effectBackground()->color()->plist());
    dictionary.insert(toString(Key::applyColorCorrection), effectColorCorrection()->enabled());
    dictionary.insert(toString(Key::tint), effectColorCorrection()->tint()->plist());
    dictionary.insert(toString(Key::saturation), effectColorCorrection()->saturation());
    dictionary.insert(toString(Key::gamma), effectColorCorrection()->gamma());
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
        const QSizeF size = sizeFromString(*stored->stringIf()).value_or(QSizeF(0.0, 0.0));
        const auto offset = std::make_shared<SVPoint>(size.width(), size.height());
        effectShadow()->setOffset(offset);
        offset->setParent(effectShadow());
        offset->setDocument(document);
    }
    if (const platform::PlistValue *stored = plist.find(toString(Key::blendMode)); stored && stored->isNumber()) {
        const auto mode = static_cast<qint64>(stored->toReal());
        effectBlendMode()->setEnabled(mode > 0);
        effectBlendMode()->setMode(mode);
    }
}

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
    container.encode(Key::shadowOffset, offset ? offset->string() : SVPoint().string());
    container.encode(Key::blendMode, effectBlendMode()->mode());
}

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
    if (const auto mode = container.decodeIfPresent<qint64>(toString(Key::blendMode))) {
        effectBlendMode()->setEnabled(*mode > 0);
        effectBlendMode()->setMode(*mode);
    }
}
