#pragma once

#include "SVLayerEffectValues.h"

class SVSlideObject;

// The effects that apply to a slide as a whole (the kinds the table of effect kinds offers slides), as plain
// snapshots that the transition renderers read on the render thread. A default record holds each effect's
// defaults (all disabled).
struct SVSlideEffectValues {
    SVLayerEffectValues::Grayscale grayscale;
    SVLayerEffectValues::Sepia sepia;
    SVLayerEffectValues::Vignette vignette;
    SVLayerEffectValues::Film film;
    SVLayerEffectValues::Video video;

    // Each record with its kind's class, f(svEffectKind<E>, record), in the table's order: one for every
    // kind the table offers slides.
    template <class Self, class F> static void forEachRecord(Self &values, F &&f)
    {
        f(svEffectKind<SVGrayscaleEffectObject>, values.grayscale);
        f(svEffectKind<SVSepiaEffectObject>, values.sepia);
        f(svEffectKind<SVVignetteEffectObject>, values.vignette);
        f(svEffectKind<SVFilmEffectObject>, values.film);
        f(svEffectKind<SVVideoEffectObject>, values.video);
    }

    // The records of the slide's effect objects, on the model's thread; an empty slot gives the default.
    static SVSlideEffectValues of(const SVSlideObject &slide);

    bool anyEnabled() const
    {
        bool any = false;
        forEachRecord(*this, [&any](auto, const auto &record) { any = any || record.enabled; });
        return any;
    }
};
