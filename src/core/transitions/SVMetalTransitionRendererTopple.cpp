#include "SVMetalTransitionRendererTopple.h"

#include "SVToppleTransitionGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

SVMetalTransitionRendererTopple::SVMetalTransitionRendererTopple(const SVStageTransitionValues &transitionValues,
                                                                 const SVStageSettingsValues &settingsValues)
    : SVMetalTransitionRendererSpatial(SVTransitionType::topple, transitionValues, settingsValues)
{
}

SVFloat4x4 SVMetalTransitionRendererTopple::matrix(double fraction, Kind kind) const
{
    return SVToppleTransitionGeometry::matrix(fraction, kind == Kind::incoming, reversed(),
                                              double(settingsValues().height));
}

SVFloat4 SVMetalTransitionRendererTopple::color(double fraction, Kind kind) const
{
    return SVToppleTransitionGeometry::color(fraction, kind == Kind::incoming, reversed());
}

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>; // [row][column]

// Where the stage quad's corner coordinates (s, t, 1) of a quad placed by `placement` land in clip space:
// the rows x, y and w of viewProjection x placement over the stage quad of that size.
Matrix3 quadToClip(const SVFloat4x4 &viewProjection, const SVFloat4x4 &placement, double width, double height)
{
    const SVFloat4x4 m = SVMetalRenderer::multiply(viewProjection, placement);
    const auto row = [&](int column, int component) {
        const SVFloat4 &c = m.columns[column];
        return double(component == 0 ? c.x : component == 1 ? c.y : component == 2 ? c.z : c.w);
    };
    Matrix3 a{};
    const int components[3] = {0, 1, 3};
    for (int r = 0; r < 3; ++r) {
        const int k = components[r];
        a[r][0] = width * row(0, k);
        a[r][1] = height * row(1, k);
        a[r][2] = row(3, k) - width / 2 * row(0, k) - height / 2 * row(1, k);
    }
    return a;
}

// The inverse; none when the matrix is singular (a slide seen edge-on).
std::optional<Matrix3> inverse(const Matrix3 &a)
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    double scale = 0;
    for (const auto &r : a)
        for (const double v : r)
            scale = std::max(scale, std::abs(v));
    if (!(std::abs(det) > 1e-9 * scale * scale * scale))
        return std::nullopt;
    Matrix3 b{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            b[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
    return b;
}

} // namespace

SVFloat4x4 SVMetalTransitionRendererTopple::stageToSlideMap(const SVFloat4x4 &viewProjection,
                                                            const SVFloat4x4 &placement, double width, double height)
{
    // A stage point and the turning slide's point over it have proportional clip coordinates (x, y, w):
    // (u, v, 1) ~ inverse(slide to clip) x (stage to clip) x (s, t, 1).
    const Matrix3 stage = quadToClip(viewProjection, SVFloat4x4::identity(), width, height);
    const std::optional<Matrix3> slide = inverse(quadToClip(viewProjection, placement, width, height));
    // Edge-on the slide covers nothing: every point maps behind the viewer.
    SVFloat4x4 map{{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}};
    if (!slide)
        return map;
    float *columns[3] = {&map.columns[0].x, &map.columns[1].x, &map.columns[2].x};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += (*slide)[r][k] * stage[k][c];
            columns[c][r] = float(sum);
        }
    return map;
}

void SVMetalTransitionRendererTopple::drawFrame(Frame &frame, double transitionFraction)
{
    // The slide standing still under the turning one, both in one pass over the stage.
    const bool reversed = this->reversed();
    const Kind turning = reversed ? Kind::incoming : Kind::outgoing;
    const double width = double(settingsValues().width);
    const double height = double(settingsValues().height);
    frame.vertex.rotationMatrix =
        stageToSlideMap(frame.vertex.viewProjectionMatrix, matrix(transitionFraction, turning), width, height);
    frame.transition.color = color(transitionFraction, turning);
    frame.transition.layerSize = {float(width / 2), float(height / 2)};
    const QStringList defines = reversed ? QStringList{QStringLiteral("TURNING_INCOMING")} : QStringList{};
    drawDoubleTextures(variantPipeline(QStringLiteral("fragmentTransitionTopple"), defines), vertexBuffer(), 0, 6,
                       frame.vertex, frame.transition, frame.outgoing, frame.incoming);
}
