#include "SVLayerEffectValues.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVVisualObject.h"

namespace {

using Plain = SVLayerEffectValues;

std::optional<QUrl> urlOf(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    return fileRef ? fileRef->url() : std::nullopt;
}

// The record of an effect slot; an empty slot gives the default record.
template <class Record, class Effect> Record recordOf(const std::shared_ptr<Effect> &effect)
{
    if constexpr (std::is_same_v<Record, SVLayerEffectValues::Mask>)
        return effect ? Record::of(effect->values()) : Record();
    else
        return effect ? Record(effect->values()) : Record();
}

} // namespace

SVLayerEffectValues::Mask SVLayerEffectValues::Mask::of(const SVMaskEffectObject::Values &values)
{
    Mask record;
    record.enabled = values.enabled;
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
    tint = present ? present->values() : SVColor::Values{1.0, 1.0, 1.0, 1.0};
}

SVLayerEffectValues::BackgroundRemoval::BackgroundRemoval(const Values &values)
    : SVPlainEffect(values), quality(values.quality), fileURL(urlOf(values.fileRef))
{
}

SVLayerEffectValues SVLayerEffectValues::of(const SVVisualObject &layer)
{
    SVLayerEffectValues values;
    values.mask = recordOf<Mask>(layer.effectMask());
    values.background = recordOf<Background>(layer.effectBackground());
    values.stroke = recordOf<Stroke>(layer.effectStroke());
    values.shadow = recordOf<Shadow>(layer.effectShadow());
    values.colorCorrection = recordOf<ColorCorrection>(layer.effectColorCorrection());
    values.grayscale = recordOf<Grayscale>(layer.effectGrayscale());
    values.sepia = recordOf<Sepia>(layer.effectSepia());
    values.blur = recordOf<Blur>(layer.effectBlur());
    values.comic = recordOf<Stylize>(layer.effectComic());
    values.watercolor = recordOf<Stylize>(layer.effectWatercolor());
    values.etching = recordOf<Stylize>(layer.effectEtching());
    values.woodcut = recordOf<Stylize>(layer.effectWoodcut());
    values.film = recordOf<Film>(layer.effectFilm());
    values.video = recordOf<Video>(layer.effectVideo());
    values.vignette = recordOf<Vignette>(layer.effectVignette());
    values.lensDistortion = recordOf<LensDistortion>(layer.effectLensDistortion());
    values.blendMode = recordOf<BlendMode>(layer.effectBlendMode());
    values.backgroundRemoval = recordOf<BackgroundRemoval>(layer.effectBackgroundRemoval());
    values.chromaKey = recordOf<ChromaKey>(layer.effectChromaKey());
    return values;
}
