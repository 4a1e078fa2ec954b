/*
 * Cuts the stage into strips and turns each one like a card, the two slides being its sides.
 * forOption() fixes axis, sense, timing and mesh together; per frame, stripProgress() turns the
 * transition fraction into a strip's own progress, which sideMatrix() takes.
 */
#include "SVFlipTransitionGeometry.h"

#include "SVTransitionStripes.h"
#include "layers/SVMediaObject.h"

SVFlipTransitionGeometry SVFlipTransitionGeometry::forOption(long long option, double restrictedAngle, double width,
                                                             double height)
{
    SVFlipTransitionGeometry flip;
    // Clipped while still a long long, so that a large option cannot wrap in the conversion.
    const int n = int(ClippedValue(option, 1LL, 50LL));
    flip.stripeCount = n;
    // The test also avoids dividing by n − 1 = 0; a single strip keeps offset 0 and length 1. With
    // 5 strips the offset is 0.0625, so the last starts at 0.25 and ends at 1.
    if (n >= 2) {
        flip.fractionLength = 0.75;
        flip.fractionOffset = 0.25 / double(n - 1);
    }
    // Columns for a turn about the horizontal axis, rows for one about the vertical axis.
    bool columns = true;
    if (restrictedAngle == 0.0 || restrictedAngle == 180.0) {
        flip.axis = {1, 0, 0};
        flip.direction = restrictedAngle == 0.0 ? 180 : -180;
    } else if (restrictedAngle == 90.0 || restrictedAngle == 270.0) {
        flip.axis = {0, 1, 0};
        flip.direction = restrictedAngle == 90.0 ? 180 : -180;
        columns = false;
    } else {
        // No quarter turn: the strips collapse and nothing shows.
        width = height = 0;
    }
    const double w = columns ? width / n : width;
    const double h = columns ? height : height / n;
    const double sw = columns ? 1.0 / n : 1.0;
    const double th = columns ? 1.0 : 1.0 / n;
    flip.vertices.reserve(std::size_t(n) * 6);
    for (int k = 0; k < n; ++k) {
        const double x = -width / 2 + (columns ? k * w : 0.0);
        const double y = -height / 2 + (columns ? 0.0 : k * h);
        SVTransitionStripes::appendQuad(flip.vertices, x, y, w, h, columns ? k * sw : 0.0, columns ? 0.0 : k * th, sw,
                                        th);
    }
    return flip;
}

double SVFlipTransitionGeometry::stripProgress(double fraction, int strip) const
{
    return SVTransitionStripes::progress(ClippedValue(fraction, 0.0, 1.0), strip, fractionOffset, fractionLength);
}

SVFloat4x4 SVFlipTransitionGeometry::sideMatrix(double progress, bool incoming) const
{
    const double a = direction * progress;
    // The incoming side starts half a turn away and ends a full turn round, face on again.
    return SVTransitionMatrix::rotation(incoming ? direction + a : a, axis);
}

SVFloat4 SVFlipTransitionGeometry::shadingColor(double x)
{
    const float f = float(x);
    const float v = 1.0f - 4.0f * f * f;
    return {v, v, v, 1.0f};
}
