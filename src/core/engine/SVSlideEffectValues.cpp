#include "SVSlideEffectValues.h"

#include "slideshow/SVSlideObject.h"

namespace {

template <class Effect> auto valuesOf(const std::shared_ptr<Effect> &effect) -> decltype(effect->values())
{
    return effect ? effect->values() : decltype(effect->values()){};
}

} // namespace

SVSlideEffectValues SVSlideEffectValues::of(const SVSlideObject &slide)
{
    SVSlideEffectValues values;
    values.grayscale = valuesOf(slide.effectGrayscale());
    values.sepia = valuesOf(slide.effectSepia());
    values.vignette = valuesOf(slide.effectVignette());
    values.film = valuesOf(slide.effectFilm());
    values.video = valuesOf(slide.effectVideo());
    return values;
}
