/*
 * Copies a transition's settings into a plain record, reading each colour object while the
 * constructor runs so that the record keeps no pointer to it.
 */
#include "SVStageTransitionValues.h"

namespace {

std::optional<SVColor::Values> valuesOf(const std::shared_ptr<SVColor> &color)
{
    // An absent colour stays absent instead of turning into a default one, so readers can tell the
    // two apart.
    return color ? std::optional(color->values()) : std::nullopt;
}

} // namespace

SVStageTransitionValues::SVStageTransitionValues(const SVTransitionObject::Values &values)
    : type(values.type), duration(values.duration), angle(values.angle), softness(values.softness),
      amount(values.amount), direction(values.direction), option(values.option), color(valuesOf(values.color)),
      pageCurlAngle(values.pageCurlAngle), pageCurlShadow(values.pageCurlShadow),
      pageCurlBacksideColor(valuesOf(values.pageCurlBacksideColor))
{
}
