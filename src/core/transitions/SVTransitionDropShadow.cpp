/*
 * Derives the half sizes of a slide and its shadow from the stage, then copies them into a uniform
 * record for drawing.
 */
#include "SVTransitionDropShadow.h"

#include <algorithm>

SVTransitionDropShadow SVTransitionDropShadow::forStage(double width, double height, long long option)
{
    SVTransitionDropShadow shadow;
    shadow.shouldDrawShadow = option != 0;
    const double s = shadow.shouldDrawShadow ? std::min(height, width) * shadowSize : 0.0;
    shadow.layerSize = {float(width / 2), float(height / 2)};
    // At 1920 x 1080 s is 54, so the inner half size is 933 x 513 and the outer 1041 x 621.
    shadow.shadowInnerSize = {float(width / 2 - 0.5 * s), float(height / 2 - 0.5 * s)};
    shadow.shadowOuterSize = {float(width / 2 + 1.5 * s), float(height / 2 + 1.5 * s)};
    return shadow;
}

void SVTransitionDropShadow::apply(SVMetalUniformsTransition &record) const
{
    record.layerSize = layerSize;
    if (!shouldDrawShadow)
        return;
    record.shadowColor = {0, 0, 0, 1};
    record.shadowInnerSize = shadowInnerSize;
    record.shadowOuterSize = shadowOuterSize;
}
