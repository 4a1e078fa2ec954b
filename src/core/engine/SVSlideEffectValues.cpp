#include "SVSlideEffectValues.h"

#include "slideshow/SVSlideObject.h"

namespace {

template <class Record, class Effect> Record recordOf(const std::shared_ptr<Effect> &effect)
{
    return effect ? Record(effect->values()) : Record();
}

} // namespace

SVSlideEffectValues SVSlideEffectValues::of(const SVSlideObject &slide)
{
    SVSlideEffectValues values;
    values.grayscale = recordOf<SVLayerEffectValues::Grayscale>(slide.effectGrayscale());
    values.sepia = recordOf<SVLayerEffectValues::Sepia>(slide.effectSepia());
    values.vignette = recordOf<SVLayerEffectValues::Vignette>(slide.effectVignette());
    values.film = recordOf<SVLayerEffectValues::Film>(slide.effectFilm());
    values.video = recordOf<SVLayerEffectValues::Video>(slide.effectVideo());
    return values;
}
