#include "SVSlideEffectValues.h"

#include "slideshow/SVSlideObject.h"

namespace {

template <class Effect>
auto recordOf(const std::shared_ptr<Effect> &effect) -> decltype(SVLayerEffectValues::of(effect->values()))
{
    return effect ? SVLayerEffectValues::of(effect->values()) : decltype(SVLayerEffectValues::of(effect->values())){};
}

} // namespace

SVSlideEffectValues SVSlideEffectValues::of(const SVSlideObject &slide)
{
    SVSlideEffectValues values;
    values.grayscale = recordOf(slide.effectGrayscale());
    values.sepia = recordOf(slide.effectSepia());
    values.vignette = recordOf(slide.effectVignette());
    values.film = recordOf(slide.effectFilm());
    values.video = recordOf(slide.effectVideo());
    return values;
}
