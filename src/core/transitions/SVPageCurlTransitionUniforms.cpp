/*
 * Works out where the curl line stands at a given progress and writes it, with the curl's angle,
 * backside colour and shadow, into the record passed in by value.
 */
#include "SVPageCurlTransitionUniforms.h"

#include <cmath>
#include <numbers>

SVMetalUniformsTransition SVPageCurlTransitionUniforms::fill(SVMetalUniformsTransition record, double fraction,
                                                             float aspectRatio, double pageCurlAngle,
                                                             double pageCurlShadow,
                                                             const std::optional<SVColor::Values> &backside)
{
    const float a = aspectRatio;
    // theta is a quarter turn ahead of phi, which makes wr the page's extent along the curl's
    // travel, a * |s| + |c|.
    const double theta = (pageCurlAngle - 90.0) / 180.0 * std::numbers::pi;
    const float wr = float(rotatedBoundsWidth(a, 1.0, theta));
    const float w0 = a;
    float r = 1.32f * float(fraction) - 0.48f;
    // Portrait stages start the curl further in, so that it still crosses the whole page.
    if (a < 1.0f)
        r += 0.35f * (1.0f - a);
    const float k = (wr / w0) * r * a;
    const float phi = float(pageCurlAngle - 180.0) / 180.0f * 3.1415925f;
    const float s = std::sin(phi);
    const float c = std::cos(phi);

    record.incomingAlpha = float(fraction);
    if (backside)
        record.color = {float(backside->r), float(backside->g), float(backside->b), float(backside->a)};
    record.aspectRatio = a;
    // The line's point is the stage centre moved by k along (-s, c). At angle 90 on a landscape
    // stage it runs to the right, from x = 0.02 a at fraction 0 to 1.34 a at fraction 1.
    record.curlLine = {s, -c, a / 2 - k * s, 0.5f + k * c};
    record.curlCenter = {a / 2, 0.5f};
    record.curlAngle = phi;
    record.curlParameter = 0.3f;
    record.curlShadowParameter = float(0.15 + 0.15 * pageCurlShadow);
    record.shadowColor = {0, 0, 0, float(9.0 * pageCurlShadow)};
    return record;
}

double SVPageCurlTransitionUniforms::rotatedBoundsWidth(double width, double height, double radians)
{
    return std::abs(width * std::cos(radians)) + std::abs(height * std::sin(radians));
}
