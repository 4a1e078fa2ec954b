/*
 * Holds the settings for removing a layer's background: a switch, a quality level and an optional
 * media file. The switch and the quality are linked, since the quality reads as 0 while the effect
 * is off though the chosen level stays stored. Quality travels as a raw number through properties
 * and undo, and is turned into the enum only after a range check.
 */
#include "SVBackgroundRemovalEffectObject.h"

#include "document/SVMediaFileRef.h"
#include "model/SVStoredAsForm.h"

namespace {

const SVUpdateOptions enabledUpdates{SVUpdateOptions::bitmapImage, SVUpdateOptions::previewImage,
                                     SVUpdateOptions::previewFile};
// Unlike the switch, a new quality level does not ask for the bitmap image.
const SVUpdateOptions qualityUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Self = SVBackgroundRemovalEffectObject;
using Values = Self::Values;
using Quality = Self::Quality;

constexpr qint64 rawValue(Quality quality)
{
    return static_cast<qint64>(quality);
}

} // namespace

std::optional<Quality> SVBackgroundRemovalEffectObject::qualityFromRawValue(qint64 rawValue)
{
    // The cast alone would accept 3, giving a level without a name, so the range is checked first.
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
    // Reached only by a value that is none of the three levels.
    return QString();
}

void SVBackgroundRemovalEffectObject::registerChildArchiveClasses()
{
    SVMediaFileRef::registerArchiveClass();
}

// Properties

const Self::Fields &SVBackgroundRemovalEffectObject::fields()
{
    static const Fields table({
        Fields::Field(QStringLiteral("quality"), &Values::quality,
                      SVStoredAsForm<Quality, qint64>(rawValue, qualityFromRawValue).describedAs(name)),
        {QStringLiteral("fileRef"), &Values::fileRef},
    });
    return table;
}

const platform::PropertyTable &SVBackgroundRemovalEffectObject::staticPropertyTable()
{
    // Quality depends on "enabled" because its getter does: with fast stored, switching off
    // changes the reading from 2 to 0 with no call to setQuality().
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(fields().keyOf(&Values::quality), &Self::quality, &Self::setQuality, {QStringLiteral("enabled")})
            // The menu titles are keys of the inspector's strings table.
            .offering({{0, QStringLiteral("Item.quality.accurate")},
                       {1, QStringLiteral("Item.quality.balanced")},
                       {2, QStringLiteral("Item.quality.fast")}})
            .property(fields().keyOf(&Values::fileRef), &Self::fileRef, &Self::setFileRef)
            .build();
    return table;
}

void SVBackgroundRemovalEffectObject::setEnabled(bool enabled)
{
    genericSet(QStringLiteral("enabled"), enabled, m_values.enabled, enabledUpdates);
}

qint64 SVBackgroundRemovalEffectObject::quality() const
{
    return m_values.enabled ? rawValue(m_values.quality) : 0;
}

void SVBackgroundRemovalEffectObject::setQuality(qint64 quality)
{
    // Compares with the stored level, not with what quality() answers. With fast stored and the
    // effect off, quality() reads 0, yet setting 0 still stores accurate; undo, which comes back
    // through here, likewise works while the effect is off.
    if (locked() || quality == rawValue(m_values.quality))
        return;
    const std::optional<Quality> level = qualityFromRawValue(quality);
    if (!level)
        return;
    const QString &key = fields().keyOf(&Values::quality);
    const UndoStep<Quality> undo{
        key, [](SVModelObject &target, const Quality &old) { static_cast<Self &>(target).setQuality(rawValue(old)); }};
    genericSet(key, *level, m_values.quality, undo, qualityUpdates);
}

void SVBackgroundRemovalEffectObject::setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    // Passes no update options, unlike the two setters above.
    genericSetOptional(fields().keyOf(&Values::fileRef), fileRef, m_values.fileRef);
}

bool SVBackgroundRemovalEffectObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // The qualified call goes straight to SVModelObject, passing over any override in the classes
    // between.
    return SVModelObject::upgrade(targetVersion, settings);
}

QString SVBackgroundRemovalEffectObject::description() const
{
    return effectDescription({
        {QStringLiteral("enabled"), m_values.enabled ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("quality"), name(m_values.quality)},
        {QStringLiteral("fileRef"), m_values.fileRef ? m_values.fileRef->description() : QStringLiteral("nil")},
    });
}
