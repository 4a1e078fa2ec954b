/*
 * Copies a slide's effect objects into plain records, pairing each record with its effect class
 * through forEachRecord.
 */
#include "SVSlideEffectValues.h"

#include "slideshow/SVSlideObject.h"

SVSlideEffectValues SVSlideEffectValues::of(const SVSlideObject &slide)
{
    SVSlideEffectValues values;
    forEachRecord(values, [&slide](auto kind, auto &record) {
        using Effect = typename decltype(kind)::type;
        // The record's type, stripped of reference and const, selects which conversion recordOf
        // makes.
        record = SVLayerEffectValues::recordOf<std::remove_cvref_t<decltype(record)>>(slide.effect<Effect>());
    });
    return values;
}
