/*
 * Copies the settings of a layer's effect objects into one plain record that no longer needs the
 * layer. Each effect is fetched from the layer as a shared pointer and passed through one helper,
 * which puts a default record in place of a missing effect.
 */
#include "SVLayerEffectValues.h"

#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVVisualObject.h"

namespace {

// The return type follows the effect's own values(), so one template serves all the record types
// and a null pointer still yields the right one.
template <class Effect> auto valuesOf(const std::shared_ptr<Effect> &effect) -> decltype(effect->values())
{
    return effect ? effect->values() : decltype(effect->values()){};
}

} // namespace

SVLayerEffectValues SVLayerEffectValues::of(const SVVisualObject &layer)
{
    SVLayerEffectValues values;
    values.mask = valuesOf(layer.effectMask());
    values.background = valuesOf(layer.effectBackground());
    values.stroke = valuesOf(layer.effectStroke());
    values.shadow = valuesOf(layer.effectShadow());
    values.colorCorrection = valuesOf(layer.effectColorCorrection());
    values.grayscale = valuesOf(layer.effectGrayscale());
    values.sepia = valuesOf(layer.effectSepia());
    values.blur = valuesOf(layer.effectBlur());
    // These four fields have the same type, so the compiler would not report two of them swapped.
    values.comic = valuesOf(layer.effectComic());
    values.watercolor = valuesOf(layer.effectWatercolor());
    values.etching = valuesOf(layer.effectEtching());
    values.woodcut = valuesOf(layer.effectWoodcut());
    values.film = valuesOf(layer.effectFilm());
    values.video = valuesOf(layer.effectVideo());
    values.vignette = valuesOf(layer.effectVignette());
    values.lensDistortion = valuesOf(layer.effectLensDistortion());
    values.blendMode = valuesOf(layer.effectBlendMode());
    values.backgroundRemoval = valuesOf(layer.effectBackgroundRemoval());
    values.chromaKey = valuesOf(layer.effectChromaKey());
    // A field added to the struct needs its own line above, or it stays at its default and the
    // effect is drawn as off.
    return values;
}
