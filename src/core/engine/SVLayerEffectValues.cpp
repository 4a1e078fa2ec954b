#include "SVLayerEffectValues.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVVisualObject.h"

namespace {

using Plain = SVLayerEffectValues;

SVEnvelope::Curve curveOf(const std::shared_ptr<SVEnvelope> &envelope)
{
    return envelope ? envelope->curve() : SVEnvelope::Curve();
}

// A missing colour or point keeps the plain record's starting value.
SVColor::Values colorOf(const std::shared_ptr<SVColor> &color, const SVColor::Values &fallback)
{
    return color ? color->values() : fallback;
}

SVPoint::Values pointOf(const std::shared_ptr<SVPoint> &point, const SVPoint::Values &fallback)
{
    return point ? point->values() : fallback;
}

std::optional<QUrl> urlOf(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    return fileRef ? fileRef->url() : std::nullopt;
}

// The shared part, into a record that starts with the plain starting values.
template <class Record> Record common(const EffectValuesProtocol &values)
{
    Record record;
    record.enabled = values.enabled;
    record.amount = curveOf(values.amount);
    return record;
}

template <class Effect> auto recordOf(const std::shared_ptr<Effect> &effect) -> decltype(Plain::of(effect->values()))
{
    return effect ? Plain::of(effect->values()) : decltype(Plain::of(effect->values())){};
}

} // namespace

Plain::Mask SVLayerEffectValues::of(const SVMaskEffectObject::Values &values)
{
    auto record = common<Mask>(values);
    record.maskType = values.maskType;
    record.width = values.width;
    record.height = values.height;
    record.feather = values.feather;
    record.opacity = values.opacity;
    record.fileURL = urlOf(values.fileRef);
    return record;
}

Plain::Background SVLayerEffectValues::of(const SVBackgroundEffectObject::Values &values)
{
    auto record = common<Background>(values);
    record.shape = values.shape;
    record.color = colorOf(values.color, record.color);
    record.padding = pointOf(values.padding, record.padding);
    record.cornerRadius = values.cornerRadius;
    record.arrowVector = pointOf(values.arrowVector, record.arrowVector);
    record.arrowWidth = values.arrowWidth;
    record.arrowBend = values.arrowBend;
    record.spikeLength = values.spikeLength;
    record.spikeJitter = values.spikeJitter;
    return record;
}

Plain::Stroke SVLayerEffectValues::of(const SVStrokeEffectObject::Values &values)
{
    auto record = common<Stroke>(values);
    record.color = colorOf(values.color, record.color);
    record.width = values.width;
    record.placement = values.placement;
    return record;
}

Plain::Shadow SVLayerEffectValues::of(const SVShadowEffectObject::Values &values)
{
    auto record = common<Shadow>(values);
    record.color = colorOf(values.color, record.color);
    record.blurRadius = values.blurRadius;
    record.offset = pointOf(values.offset, record.offset);
    return record;
}

Plain::ColorCorrection SVLayerEffectValues::of(const SVColorCorrectionEffectObject::Values &values)
{
    auto record = common<ColorCorrection>(values);
    record.tint = colorOf(values.tint, record.tint);
    record.saturation = values.saturation;
    record.contrast = values.contrast;
    record.gamma = values.gamma;
    return record;
}

Plain::Grayscale SVLayerEffectValues::of(const SVGrayscaleEffectObject::Values &values)
{
    auto record = common<Grayscale>(values);
    record.red = values.red;
    record.green = values.green;
    record.blue = values.blue;
    return record;
}

Plain::Sepia SVLayerEffectValues::of(const SVSepiaEffectObject::Values &values)
{
    auto record = common<Sepia>(values);
    record.tone = values.tone;
    return record;
}

Plain::Blur SVLayerEffectValues::of(const SVBlurEffectObject::Values &values)
{
    auto record = common<Blur>(values);
    record.radius = values.radius;
    return record;
}

Plain::Stylize SVLayerEffectValues::of(const SVStylizeEffectObject::Values &values)
{
    auto record = common<Stylize>(values);
    record.smoothing = values.smoothing;
    record.detail = values.detail;
    record.inkStroke = values.inkStroke;
    record.inkFill = values.inkFill;
    record.colorSteps = values.colorSteps;
    record.colorFill = values.colorFill;
    record.algorithm = values.algorithm;
    return record;
}

Plain::Film SVLayerEffectValues::of(const SVFilmEffectObject::Values &values)
{
    auto record = common<Film>(values);
    record.grain = values.grain;
    record.scratches = values.scratches;
    record.blotches = values.blotches;
    record.jitter = values.jitter;
    record.flicker = values.flicker;
    return record;
}

Plain::Video SVLayerEffectValues::of(const SVVideoEffectObject::Values &values)
{
    auto record = common<Video>(values);
    record.lineWidth = values.lineWidth;
    record.lineContrast = values.lineContrast;
    record.flicker = values.flicker;
    return record;
}

Plain::Vignette SVLayerEffectValues::of(const SVVignetteEffectObject::Values &values)
{
    auto record = common<Vignette>(values);
    record.factor = values.factor;
    record.radius = values.radius;
    record.feather = values.feather;
    return record;
}

Plain::LensDistortion SVLayerEffectValues::of(const SVLensDistortionEffectObject::Values &values)
{
    auto record = common<LensDistortion>(values);
    record.center = pointOf(values.center, record.center);
    record.factor = values.factor;
    record.radius = values.radius;
    return record;
}

Plain::ChromaKey SVLayerEffectValues::of(const SVChromaKeyEffectObject::Values &values)
{
    auto record = common<ChromaKey>(values);
    record.maskHue = curveOf(values.maskHue);
    record.maskSat = curveOf(values.maskSat);
    record.maskLuma = curveOf(values.maskLuma);
    record.despillColor = colorOf(values.despillColor, record.despillColor);
    record.despillFactor = values.despillFactor;
    record.debug = values.debug;
    return record;
}

Plain::BlendMode SVLayerEffectValues::of(const SVBlendModeEffectObject::Values &values)
{
    auto record = common<BlendMode>(values);
    record.mode = values.mode;
    return record;
}

Plain::BackgroundRemoval SVLayerEffectValues::of(const SVBackgroundRemovalEffectObject::Values &values)
{
    auto record = common<BackgroundRemoval>(values);
    record.quality = values.quality;
    record.fileURL = urlOf(values.fileRef);
    return record;
}

SVLayerEffectValues SVLayerEffectValues::of(const SVVisualObject &layer)
{
    SVLayerEffectValues values;
    values.mask = recordOf(layer.effectMask());
    values.background = recordOf(layer.effectBackground());
    values.stroke = recordOf(layer.effectStroke());
    values.shadow = recordOf(layer.effectShadow());
    values.colorCorrection = recordOf(layer.effectColorCorrection());
    values.grayscale = recordOf(layer.effectGrayscale());
    values.sepia = recordOf(layer.effectSepia());
    values.blur = recordOf(layer.effectBlur());
    values.comic = recordOf(layer.effectComic());
    values.watercolor = recordOf(layer.effectWatercolor());
    values.etching = recordOf(layer.effectEtching());
    values.woodcut = recordOf(layer.effectWoodcut());
    values.film = recordOf(layer.effectFilm());
    values.video = recordOf(layer.effectVideo());
    values.vignette = recordOf(layer.effectVignette());
    values.lensDistortion = recordOf(layer.effectLensDistortion());
    values.blendMode = recordOf(layer.effectBlendMode());
    values.backgroundRemoval = recordOf(layer.effectBackgroundRemoval());
    values.chromaKey = recordOf(layer.effectChromaKey());
    return values;
}
