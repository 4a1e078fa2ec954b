#pragma once

#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"

class SVSlideObject;

// The five effects that apply to a slide as a whole, as value snapshots. A default record holds each
// effect's defaults (all disabled).
struct SVSlideEffectValues {
    SVGrayscaleEffectObject::Values grayscale;
    SVSepiaEffectObject::Values sepia;
    SVVignetteEffectObject::Values vignette;
    SVFilmEffectObject::Values film;
    SVVideoEffectObject::Values video;

    // The records of the slide's effect objects; an empty slot gives the default record.
    static SVSlideEffectValues of(const SVSlideObject &slide);
};
