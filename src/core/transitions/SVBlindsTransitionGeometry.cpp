#include "SVBlindsTransitionGeometry.h"

#include "SVTransitionStripes.h"
#include "layers/SVMediaObject.h"

#include <cmath>

int SVBlindsTransitionGeometry::stripeCount(double amount)
{
    if (std::isnan(amount))
        return 2;
    // Clipped before the conversion, so that no amount overflows the integer.
    return int(std::trunc(ClippedValue(amount + 0.5, 2.0, 200.0)));
}

SVBlindsTransitionGeometry::Timing SVBlindsTransitionGeometry::timing(int stripeCount, double softness)
{
    const double s = std::isnan(softness) ? 0.0 : ClippedValue(softness, 0.0, 100.0);
    const double n = double(stripeCount);
    const double p = std::pow(s / 100.0, 2.75);
    const double d = 1.0 / ((n - 1.0) * p + 1.0);
    return {d, p * d};
}

SVBlindsTransitionGeometry::Mesh SVBlindsTransitionGeometry::createVertexMesh(int stripeCount, int angle, double width,
                                                                              double height)
{
    Mesh mesh;
    const double n = double(stripeCount);
    const double W = width;
    const double H = height;
    double x0 = 0, y0 = 0, w = 0, h = 0, dx = 0, dy = 0, s0 = 0, t0 = 0, sw = 0, th = 0, ds = 0, dt = 0;
    const SVFloat4 dark{0.1f, 0.1f, 0.1f, 1.0f};
    const SVFloat4 bright{2.0f, 2.0f, 2.0f, 1.0f};
    const SVFloat4 grey{0.2f, 0.2f, 0.2f, 1.0f};
    switch (angle) {
    case 0: {
        const double z = H / n;
        mesh.stripeSize = z;
        mesh.rotation = -180;
        mesh.axis = {1, 0, 0};
        x0 = -W / 2, y0 = H / 2 - z, w = W, h = z, dy = -z;
        t0 = 1.0 - 1.0 / n, sw = 1, th = 1.0 / n, dt = -1.0 / n;
        mesh.outgoingShadedColor = dark;
        mesh.incomingShadedColor = bright;
        break;
    }
    case 90: {
        const double z = W / n;
        mesh.stripeSize = z;
        mesh.rotation = -180;
        mesh.axis = {0, 1, 0};
        x0 = -W / 2, y0 = -H / 2, w = z, h = H, dx = z;
        sw = 1.0 / n, th = 1, ds = 1.0 / n;
        mesh.outgoingShadedColor = grey;
        mesh.incomingShadedColor = grey;
        break;
    }
    case 180: {
        const double z = H / n;
        mesh.stripeSize = z;
        mesh.rotation = 180;
        mesh.axis = {1, 0, 0};
        x0 = -W / 2, y0 = -H / 2, w = W, h = z, dy = z;
        sw = 1, th = 1.0 / n, dt = 1.0 / n;
        mesh.outgoingShadedColor = bright;
        mesh.incomingShadedColor = dark;
        break;
    }
    case 270: {
        const double z = W / n;
        mesh.stripeSize = z;
        mesh.rotation = 180;
        mesh.axis = {0, 1, 0};
        x0 = W / 2 - z, y0 = -H / 2, w = z, h = H, dx = -z;
        s0 = 1.0 - 1.0 / n, sw = 1.0 / n, th = 1, ds = -1.0 / n;
        mesh.outgoingShadedColor = grey;
        mesh.incomingShadedColor = grey;
        break;
    }
    default:
        break;
    }
    mesh.vertices.reserve(std::size_t(std::max(stripeCount, 0)) * 6);
    mesh.centres.reserve(std::size_t(std::max(stripeCount, 0)));
    for (int k = 0; k < stripeCount; ++k) {
        const double x = x0 + k * dx;
        const double y = y0 + k * dy;
        const double s = s0 + k * ds;
        const double t = t0 + k * dt;
        SVTransitionStripes::appendQuad(mesh.vertices, x, y, w, h, s, t, sw, th);
        mesh.centres.emplace_back(x + w / 2, y + h / 2);
    }
    return mesh;
}

double SVBlindsTransitionGeometry::angle(double fraction, int stripe, bool incoming, const Timing &timing,
                                         double rotation)
{
    const double q = SVTransitionStripes::progress(fraction, stripe, timing.stripeOffset, timing.stripeDuration);
    return rotation * q + (incoming ? 180.0 : 0.0);
}

SVFloat4 SVBlindsTransitionGeometry::shadingColor(double angle, const SVFloat4 &color)
{
    const float s = std::abs(std::sin(float(angle) / 180.0f * 3.1415925f));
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
