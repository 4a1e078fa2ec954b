#pragma once

#include "gpustage/SVMetalUniforms.h"
#include "model/SVColor.h"

// The fields of the page curl's transition record: the curl line moving across the stage, the backside
// colour and the shadow. In these fields the stage spans 0 … aspect ratio across and 0 … 1 up.
class SVPageCurlTransitionUniforms {
public:
    // `record` is the base's record, whose other fields stay. `backside` is the colour as stored, no
    // colour-space conversion; without one the record's colour stays.
    static SVMetalUniformsTransition fill(SVMetalUniformsTransition record, double fraction, float aspectRatio,
                                          double pageCurlAngle, double pageCurlShadow,
                                          const std::optional<SVColor::Values> &backside);
    // The width that the rectangle of `width` × `height`, turned by `radians` about its centre, spans.
    static double rotatedBoundsWidth(double width, double height, double radians);
};
