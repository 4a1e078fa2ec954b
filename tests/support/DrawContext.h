/*
 * Packs the separate values of a draw call into one SVLayerDrawContext, so that a test can pass
 * them as a single argument list.
 */
#pragma once

#include "engine/SVLayerRendererSetup.h"

namespace testsupport {

// One draw call's values, in the order the tests name them.
inline SVLayerDrawContext drawContext(const SVLayerVisualValues *visualValues, double lifetimeFraction, double opacity,
                                      const SVTransform::Values &layerTransform,
                                      const SVTransform::Values &maskTransform, const std::optional<SVTime> &systemTime,
                                      SVLayerSelectionStyle selectionStyle)
{
    // The two fractions are both doubles and the two transforms share a type, so arguments swapped
    // within either pair still compile.
    SVLayerDrawContext frame;
    frame.visualValues = visualValues;
    frame.lifetimeFraction = lifetimeFraction;
    frame.opacity = opacity;
    frame.layerTransform = layerTransform;
    frame.maskTransform = maskTransform;
    frame.systemTime = systemTime;
    frame.selectionStyle = selectionStyle;
    return frame;
}

} // namespace testsupport
