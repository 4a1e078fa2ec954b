/*
 * Builds the plain effect records of a layer from its effect objects. The walk over all kinds
 * hands each slot to recordOf, which calls the mask's own conversion or the record's constructor;
 * the constructors here add what the field table does not carry, the tint and the file location.
 */
#include "SVLayerEffectValues.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVVisualObject.h"

namespace {

using Plain = SVLayerEffectValues;

std::optional<QUrl> urlOf(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    return fileRef ? fileRef->url() : std::nullopt;
}

} // namespace

SVLayerEffectValues::Mask SVLayerEffectValues::Mask::of(const SVMaskEffectObject::Values &values)
{
    Mask record;
    record.enabled = values.enabled;
    // A missing envelope gives an empty curve, not the two-point curve of a default record.
    record.amount = values.amount ? values.amount->curve() : SVEnvelope::Curve();
    record.maskType = values.maskType;
    record.width = values.width;
    record.height = values.height;
    record.feather = values.feather;
    record.opacity = values.opacity;
    record.fileURL = urlOf(values.fileRef);
    return record;
}

SVLayerEffectValues::ColorCorrection::ColorCorrection(const Values &values) : SVPlainEffect(values)
{
    // A missing tint keeps the starting one.
    const std::shared_ptr<SVTint> &present = values.tint ? values.tint : starting().tint;
    // Without a starting tint either, all four components become 1.0.
    tint = present ? present->values() : SVColor::Values{1.0, 1.0, 1.0, 1.0};
}

SVLayerEffectValues::BackgroundRemoval::BackgroundRemoval(const Values &values)
    : SVPlainEffect(values), quality(values.quality), fileURL(urlOf(values.fileRef))
{
}

SVLayerEffectValues SVLayerEffectValues::of(const SVVisualObject &layer)
{
    SVLayerEffectValues values;
    forEachRecord(values, [&layer](auto kind, auto &record) {
        using Effect = typename decltype(kind)::type;
        // The kind picks the slot and the destination picks the record type, since four kinds
        // share Stylize.
        record = recordOf<std::remove_cvref_t<decltype(record)>>(layer.effect<Effect>());
    });
    return values;
}
