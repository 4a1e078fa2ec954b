/*
 * Computes the mesh, placement and shades for a slide that parts in the middle like two doors.
 * Movement follows the eased opening, while the shades follow the plain clipped fraction, so the
 * two do not run in proportion. All functions are static and keep no state.
 */
#include "SVBarnDoorTransitionGeometry.h"

#include "SVTransitionMatrix.h"
#include "SVTransitionStripes.h"
#include "layers/SVMediaObject.h"

#include <cmath>

SVBarnDoorTransitionGeometry::Style SVBarnDoorTransitionGeometry::style(long long option)
{
    return option >= 1 ? Style::slide : Style::swing;
}

std::vector<SVVertex> SVBarnDoorTransitionGeometry::doorsMesh(double width, double height)
{
    const double hw = width / 2;
    const double hh = height / 2;
    std::vector<SVVertex> vertices;
    vertices.reserve(12);
    // The halves meet at x = 0 and at texture coordinate 0.5, so the closed doors show the slide
    // without a seam.
    SVTransitionStripes::appendQuad(vertices, -hw, -hh, hw, height, 0, 0, 0.5, 1);
    SVTransitionStripes::appendQuad(vertices, 0, -hh, hw, height, 0.5, 0, 0.5, 1);
    return vertices;
}

double SVBarnDoorTransitionGeometry::opening(double fraction)
{
    // Clipping first also keeps a negative base out of the power, which would give NaN. A fraction
    // of 0.25 gives 0.125.
    return std::pow(ClippedValue(fraction, 0.0, 1.0), 1.5);
}

SVFloat4x4 SVBarnDoorTransitionGeometry::doorMatrix(double fraction, bool right, Style style, double width)
{
    const double e = opening(fraction);
    const float hw = float(width / 2);
    const double side = right ? 1.0 : -1.0;
    if (style == Style::slide) {
        // At full opening each door has moved by its own width and is just off the stage.
        const float d = hw * float(e);
        return SVTransitionMatrix::translation(side * d, 0, 0);
    }
    // Each door turns about its own outer edge; the right one the other way, so that both open outwards.
    return SVTransitionMatrix::product({SVTransitionMatrix::translation(side * hw, 0, 0),
                                        SVTransitionMatrix::rotation(-side * 140.0 * e, {0, 1, 0}),
                                        SVTransitionMatrix::translation(-side * hw, 0, 0)});
}

SVFloat4 SVBarnDoorTransitionGeometry::shadingColor(double x)
{
    const float f = float(x);
    const float v = 1.0f - 0.5f * f * f;
    return {v, v, v, 1.0f};
}

SVFloat4 SVBarnDoorTransitionGeometry::doorColor(double fraction, Style style)
{
    if (style == Style::slide)
        return {1, 1, 1, 1};
    return shadingColor(ClippedValue(fraction, 0.0, 1.0));
}

SVFloat4 SVBarnDoorTransitionGeometry::incomingColor(double fraction)
{
    // The shade runs backwards: 0.5 at the start, 0.875 halfway and 1 at the end.
    return shadingColor(1.0 - ClippedValue(fraction, 0.0, 1.0));
}
