/*
 * Maps each guide colour to fixed components; clear, like a value outside the enumeration, falls
 * through to fully transparent.
 */
#include "SVGuideColor.h"

std::array<double, 4> guideColorComponents(SVGuideColor color)
{
    switch (color) {
    case SVGuideColor::grid:
        return {0.5, 0.5, 0.5, 1.0};
    case SVGuideColor::stage:
        return {0.0, 1.0, 0.0, 1.0};
    case SVGuideColor::mask:
        return {0.0, 0.3, 1.0, 1.0};
    case SVGuideColor::layer:
        return {1.0, 1.0, 0.0, 1.0};
    case SVGuideColor::custom:
        return {1.0, 0.0, 0.0, 1.0};
    case SVGuideColor::clear:
        break;
    }
    return {0.0, 0.0, 0.0, 0.0};
}
