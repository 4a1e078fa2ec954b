/*
 * Splits the stage into stripes that turn over one after another, showing the incoming slide on
 * their backs. The stripe count feeds both the timing and the mesh and must be the same for both,
 * or the last stripe would not finish at 1. For each stripe, the timing gives an angle, and that
 * angle drives both its matrix and its shade.
 */
#include "SVBlindsTransitionGeometry.h"

#include "SVTransitionStripes.h"
#include "layers/SVMediaObject.h"

#include <algorithm>
#include <cmath>

int SVBlindsTransitionGeometry::stripeCount(double amount)
{
    // NaN would pass through the clipping unordered, and converting it to an integer is undefined.
    if (std::isnan(amount))
        return 2;
    // Clipped before the conversion, so that no amount overflows the integer.
    return int(std::trunc(ClippedValue(amount + 0.5, 2.0, 200.0)));
}

SVBlindsTransitionGeometry::Timing SVBlindsTransitionGeometry::timing(int stripeCount, double softness)
{
    const double s = std::isnan(softness) ? 0.0 : ClippedValue(softness, 0.0, 100.0);
    const double n = double(stripeCount);
    // p is the delay between stripes as a share of one stripe's turn. Softness 0 gives p = 0, so
    // all turn together; 100 gives p = 1, so each starts as the one before ends. With 5 stripes
    // and softness 50, p is about 0.149, the duration 0.627 and the offset 0.093: the last starts
    // at 0.373 and ends at 1.
    const double p = std::pow(s / 100.0, 2.75);
    const double d = 1.0 / ((n - 1.0) * p + 1.0);
    return {d, p * d};
}

SVBlindsTransitionGeometry::Mesh SVBlindsTransitionGeometry::createVertexMesh(int stripeCount, int angle, double width,
                                                                              double height)
{
    Mesh mesh;
    // A negative count would become a huge size in the conversions below.
    const int n = std::max(stripeCount, 0);
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) {
        mesh.vertices.resize(std::size_t(n) * 6, SVVertex(0.0f, 0.0f));
        mesh.centres.resize(std::size_t(n));
        return mesh;
    }
    // Horizontal stripes turn about the x axis, vertical ones about the y axis; angles 0 and 270 number
    // their stripes from the far edge (+H/2 or +W/2), 90 and 180 from the near one.
    const bool horizontal = angle == 0 || angle == 180;
    const bool fromFarEdge = angle == 0 || angle == 270;
    const double u = 1.0 / double(stripeCount);
    const double z = (horizontal ? height : width) * u;
    const double step = fromFarEdge ? -z : z;
    const double textureStep = fromFarEdge ? -u : u;
    // Position and texture must step the same way, or the slide would appear shuffled. At angle 0
    // with height 100 and 4 stripes, the lower edges lie at 25, 0, −25, −50 and the texture starts
    // at 0.75, 0.5, 0.25, 0.
    const double first = fromFarEdge ? (horizontal ? height : width) / 2 - z : -(horizontal ? height : width) / 2;
    const double firstTexture = fromFarEdge ? 1.0 - u : 0.0;
    mesh.stripeSize = z;
    mesh.rotation = angle < 180 ? -180 : 180;
    mesh.axis = horizontal ? SVTransitionMatrix::Axis{1, 0, 0} : SVTransitionMatrix::Axis{0, 1, 0};
    const SVFloat4 dark{0.1f, 0.1f, 0.1f, 1.0f};
    const SVFloat4 bright{2.0f, 2.0f, 2.0f, 1.0f};
    const SVFloat4 grey{0.2f, 0.2f, 0.2f, 1.0f};
    mesh.outgoingShadedColor = horizontal ? (angle == 0 ? dark : bright) : grey;
    mesh.incomingShadedColor = horizontal ? (angle == 0 ? bright : dark) : grey;

    mesh.vertices.reserve(std::size_t(n) * 6);
    mesh.centres.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const double along = first + k * step;
        const double alongTexture = firstTexture + k * textureStep;
        const double x = horizontal ? -width / 2 : along;
        const double y = horizontal ? along : -height / 2;
        const double w = horizontal ? width : z;
        const double h = horizontal ? z : height;
        SVTransitionStripes::appendQuad(mesh.vertices, x, y, w, h, horizontal ? 0.0 : alongTexture,
                                        horizontal ? alongTexture : 0.0, horizontal ? 1.0 : u, horizontal ? u : 1.0);
        // Must stay in step with the vertices, because stripe k turns about centre k.
        mesh.centres.emplace_back(x + w / 2, y + h / 2);
    }
    return mesh;
}

double SVBlindsTransitionGeometry::angle(double fraction, int stripe, bool incoming, const Timing &timing,
                                         double rotation)
{
    const double q = SVTransitionStripes::progress(fraction, stripe, timing.stripeOffset, timing.stripeDuration);
    // The incoming side ends at 0 or 360 degrees depending on the sign of the rotation, face on in
    // both cases.
    return rotation * q + (incoming ? 180.0 : 0.0);
}

SVFloat4 SVBlindsTransitionGeometry::shadingColor(double angle, const SVFloat4 &color)
{
    const float s = std::abs(std::sin(float(angle) / 180.0f * 3.1415925f));
    // The cube keeps the shade near 1 until the stripe is well turned: 30 degrees gives g = 0.125,
    // 90 degrees gives 1. The absolute sine treats front and back alike.
    const float g = s * s * s;
    return {1.0f + g * (color.x - 1.0f), 1.0f + g * (color.y - 1.0f), 1.0f + g * (color.z - 1.0f),
            1.0f + g * (color.w - 1.0f)};
}

SVFloat4x4 SVBlindsTransitionGeometry::stripeMatrix(double angle, const QPointF &centre,
                                                    const SVTransitionMatrix::Axis &axis)
{
    return SVTransitionMatrix::product({SVTransitionMatrix::translation(centre.x(), centre.y(), 0),
                                        SVTransitionMatrix::rotation(angle, axis),
                                        SVTransitionMatrix::translation(-centre.x(), -centre.y(), 0)});
}
