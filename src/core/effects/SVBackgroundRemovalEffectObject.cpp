#include "SVBackgroundRemovalEffectObject.h"

#include "platform/coding/KeyedUnarchiver.h"

#include "document/SVMediaFileRef.h"

namespace {

const SVUpdateOptions enabledUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                     SVUpdateOptions::previewFile};
const SVUpdateOptions qualityUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Self = SVBackgroundRemovalEffectObject;
using Values = Self::Values;
using Key = Self::Key;
using Quality = Self::Quality;

constexpr qint64 rawValue(Quality quality)
{
    return static_cast<qint64>(quality);
}

} // namespace

QString toString(SVBackgroundRemovalEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::quality:
        return QStringLiteral("quality");
    case Key::fileRef:
        return QStringLiteral("fileRef");
    }
    return QString();
}

std::optional<Quality> SVBackgroundRemovalEffectObject::qualityFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<Quality>(rawValue);
}

QString SVBackgroundRemovalEffectObject::name(Quality quality)
{
    switch (quality) {
    case Quality::accurate:
        return QStringLiteral("accurate");
    case Quality::balanced:
        return QStringLiteral("balanced");
    case Quality::fast:
        return QStringLiteral("fast");
    }
    return QString();
}

void SVBackgroundRemovalEffectObject::registerChildArchiveClasses()
{
    SVMediaFileRef::registerArchiveClass();
}

// Construction and reading

SVBackgroundRemovalEffectObject::SVBackgroundRemovalEffectObject(const platform::StructuredDecoder &decoder)
    : SVEffectKind(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(Key::quality))
        m_values.quality = qualityFromRawValue(*raw).value_or(m_values.quality);
    if (auto fileRef = container.decodeIfPresent<std::shared_ptr<SVMediaFileRef>>(Key::fileRef))
        m_values.fileRef = *fileRef;
}

SVBackgroundRemovalEffectObject::SVBackgroundRemovalEffectObject(const platform::PlistDictionary &plist,
                                                                 const std::shared_ptr<SVDocument> &document,
                                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    if (const std::optional<qint64> raw = plist.decodeIfPresent<qint64>(Key::quality))
        m_values.quality = qualityFromRawValue(*raw).value_or(Quality::accurate);
    if (const platform::PlistDictionary *fileRef = plist.dictionaryIfPresent(toString(Key::fileRef)))
        m_values.fileRef = make<SVMediaFileRef>(*fileRef, document, nullptr);
}

SVBackgroundRemovalEffectObject::SVBackgroundRemovalEffectObject(platform::KeyedUnarchiver &coder) : SVEffectKind(coder)
{
    if (const std::optional<qint64> raw = coder.decodeIfPresent<qint64>(Key::quality))
        m_values.quality = qualityFromRawValue(*raw).value_or(m_values.quality);
    m_values.fileRef = coder.decodeObjectOfIfPresent<SVMediaFileRef>(Key::fileRef, {QStringLiteral("SVMediaFileRef")});
}

// Properties

const SVEffectFields<Values> &SVBackgroundRemovalEffectObject::fields()
{
    static const SVEffectFields<Values> table({});
    return table;
}

const platform::PropertyTable &SVBackgroundRemovalEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(toString(Key::quality), &Self::quality, &Self::setQuality, {toString(Key::enabled)})
            // The menu titles are keys of the inspector's strings table.
            .offering({{0, QStringLiteral("Item.quality.accurate")},
                       {1, QStringLiteral("Item.quality.balanced")},
                       {2, QStringLiteral("Item.quality.fast")}})
            .property(toString(Key::fileRef), &Self::fileRef, &Self::setFileRef)
            .build();
    return table;
}

QStringList SVBackgroundRemovalEffectObject::allObservableKeys()
{
    return {toString(Key::enabled), toString(Key::amount), toString(Key::quality), toString(Key::fileRef)};
}

void SVBackgroundRemovalEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, enabledUpdates);
}

qint64 SVBackgroundRemovalEffectObject::quality() const
{
    return m_values.enabled ? rawValue(m_values.quality) : 0;
}

void SVBackgroundRemovalEffectObject::setQuality(qint64 quality)
{
    if (locked() || quality == rawValue(m_values.quality))
        return;
    const std::optional<Quality> level = qualityFromRawValue(quality);
    if (!level)
        return;
    const UndoStep<Quality> undo{toString(Key::quality), [](SVModelObject &target, const Quality &old) {
                                     static_cast<Self &>(target).setQuality(rawValue(old));
                                 }};
    genericSet(toString(Key::quality), *level, m_values.quality, undo, qualityUpdates);
}

void SVBackgroundRemovalEffectObject::setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    genericSetOptional(toString(Key::fileRef), fileRef, m_values.fileRef);
}

std::vector<std::shared_ptr<SVModelObject>> SVBackgroundRemovalEffectObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children = SVEffectKind::childObjects();
    if (m_values.fileRef)
        children.push_back(m_values.fileRef);
    return children;
}

bool SVBackgroundRemovalEffectObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    return SVModelObject::upgrade(targetVersion, settings);
}

QString SVBackgroundRemovalEffectObject::description() const
{
    return effectDescription({
        {toString(Key::enabled), m_values.enabled ? QStringLiteral("true") : QStringLiteral("false")},
        {toString(Key::quality), name(m_values.quality)},
        {toString(Key::fileRef), m_values.fileRef ? m_values.fileRef->description() : QStringLiteral("nil")},
    });
}

// Writing

void SVBackgroundRemovalEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectKind::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::quality, rawValue(m_values.quality));
    container.encodeIfPresent(Key::fileRef, m_values.fileRef);
}

platform::PlistDictionary SVBackgroundRemovalEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectKind::plist();
    dictionary.insert(toString(Key::quality), rawValue(m_values.quality));
    if (m_values.fileRef)
        dictionary.insert(toString(Key::fileRef), m_values.fileRef->plist());
    return dictionary;
}

void SVBackgroundRemovalEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectKind::encodeWith(archiver);
    archiver.encode(Key::quality, rawValue(m_values.quality));
    if (m_values.fileRef)
        archiver.encode(Key::fileRef, m_values.fileRef);
}
