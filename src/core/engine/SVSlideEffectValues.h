#pragma once

#include "SVLayerEffectValues.h"

class SVSlideObject;

// The five effects that apply to a slide as a whole, as plain snapshots that the transition renderers
// read on the render thread. A default record holds each effect's defaults (all disabled).
struct SVSlideEffectValues {
    SVLayerEffectValues::Grayscale grayscale;
    SVLayerEffectValues::Sepia sepia;
    SVLayerEffectValues::Vignette vignette;
    SVLayerEffectValues::Film film;
    SVLayerEffectValues::Video video;

    // The records of the slide's effect objects, on the model's thread; an empty slot gives the default.
    static SVSlideEffectValues of(const SVSlideObject &slide);

    bool anyEnabled() const
    {
        return grayscale.enabled || sepia.enabled || vignette.enabled || film.enabled || video.enabled;
    }
};
