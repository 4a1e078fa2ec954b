/*
 * Places and tints two slides that swing and zoom past each other. forStage derives the pivot,
 * angles and shadow from the stage size, and matrix turns them into a placement. Both matrix and
 * color expect a fraction from easedFraction, as matrix does no clipping itself.
 */
#include "SVThumbThroughTransitionGeometry.h"

#include "SVTransitionMatrix.h"
#include "engine/SVEngineVisualObject.h"
#include "layers/SVMediaObject.h"

#include <algorithm>
#include <cmath>

SVThumbThroughTransitionGeometry SVThumbThroughTransitionGeometry::forStage(double width, double height,
                                                                            long long direction, long long option)
{
    SVThumbThroughTransitionGeometry thumb;
    const double W = width;
    const double H = height;
    thumb.shadow = SVTransitionDropShadow::forStage(W, H, option);
    thumb.zoomDelta = 0.3;
    double k = 57.29577951308232;
    if (direction == 1) {
        thumb.rotationCenter = {float(-1.5 * W), float(H / 2)};
    } else {
        thumb.rotationCenter = {float(1.5 * W), float(H / 2)};
        k = -k;
    }
    // Degrees, signed by the direction: 1920 x 1080 with direction 1 gives 29.36 * 0.9, about
    // 26.4, and about -2.6 for the other slide.
    thumb.rotationAngle1 = std::atan(H / W) * k * 0.9;
    thumb.rotationAngle2 = thumb.rotationAngle1 * -0.1;
    return thumb;
}

double SVThumbThroughTransitionGeometry::easedFraction(double fraction)
{
    return easeInOut(ClippedValue(fraction, 0.0, 1.0), 0.5, 0.5);
}

SVFloat4x4 SVThumbThroughTransitionGeometry::matrix(double easedFraction, bool incoming, bool reversed) const
{
    const double t = easedFraction;
    // Reversed, the slides leave the pile on the other's side.
    const double A = (incoming != reversed) ? rotationAngle2 : rotationAngle1;
    // Both slides are at 0.85 at half time, so their sizes match when the drawing order flips.
    const double z = incoming ? (1.0 - zoomDelta) + zoomDelta * t : 1.0 - zoomDelta * t;
    // A parabola: 0 at both ends, where the two translations cancel, and the full angle A at t =
    // 0.5.
    const double a = (1.0 - (2.0 * t - 1.0) * (2.0 * t - 1.0)) * A;
    const double cx = rotationCenter.x;
    const double cy = rotationCenter.y;
    return SVTransitionMatrix::product(
        {SVTransitionMatrix::translation(-cx, -cy, 0), SVTransitionMatrix::rotation(a, {0, 0, 1}),
         SVTransitionMatrix::translation(cx, cy, 0), SVTransitionMatrix::scale(z, z, 1)});
}

SVFloat4 SVThumbThroughTransitionGeometry::color(double easedFraction, bool incoming)
{
    const float t = float(easedFraction);
    float p = 0, q = 0;
    if (incoming) {
        p = 6.6666665f * t;
        q = 0.3f * t + 0.7f;
    } else {
        // Opaque up to 0.85, then fading to 0 at 1; the incoming slide is opaque from 0.15.
        p = (t - 0.85f) * -6.6666679f + 1.0f;
        q = 1.0f - 0.3f * t;
    }
    p = ClippedValue(p, 0.0f, 1.0f);
    q = ClippedValue(q, 0.0f, 1.0f);
    return {p * q, p * q, p * q, p};
}
