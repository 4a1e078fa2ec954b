/*
 * Builds the 4 x 4 float matrices that place slides, and chains them. Angles and lengths come in
 * as doubles and are narrowed to float only when stored. Matrices are held by columns, and apply
 * multiplies one by a column vector.
 */
#include "SVTransitionMatrix.h"

#include "gpustage/SVMetalRenderer.h"

#include <cmath>
#include <numbers>

SVFloat4x4 SVTransitionMatrix::rotation(double degrees, const Axis &axis)
{
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negation so that a NaN length also ends here; a zero axis would otherwise
    // divide by zero below.
    if (!(length > 0.0) || !std::isfinite(degrees))
        return SVFloat4x4::identity();
    const double x = axis.x / length;
    const double y = axis.y / length;
    const double z = axis.z / length;
    const double radians = degrees / 180.0 * std::numbers::pi;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    SVFloat4x4 matrix;
    // The axis-angle formula by columns: 90 degrees about z makes this column (0, 1, 0), so apply
    // turns x towards y.
    matrix.columns[0] = {float(t * x * x + c), float(t * x * y + s * z), float(t * x * z - s * y), 0.0f};
    matrix.columns[1] = {float(t * x * y - s * z), float(t * y * y + c), float(t * y * z + s * x), 0.0f};
    matrix.columns[2] = {float(t * x * z + s * y), float(t * y * z - s * x), float(t * z * z + c), 0.0f};
    matrix.columns[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return matrix;
}

SVFloat4x4 SVTransitionMatrix::translation(double x, double y, double z)
{
    return SVMetalRenderer::translation(float(x), float(y), float(z));
}

SVFloat4x4 SVTransitionMatrix::scale(double x, double y, double z)
{
    SVFloat4x4 matrix = SVFloat4x4::identity();
    matrix.columns[0].x = float(x);
    matrix.columns[1].y = float(y);
    matrix.columns[2].z = float(z);
    return matrix;
}

SVFloat4x4 SVTransitionMatrix::product(std::initializer_list<SVFloat4x4> factors)
{
    // Starting from the identity makes an empty list valid. Factors are multiplied in list order,
    // and swapping a rotation with a translation would move the pivot.
    SVFloat4x4 result = SVFloat4x4::identity();
    for (const SVFloat4x4 &factor : factors)
        result = SVMetalRenderer::multiply(result, factor);
    return result;
}

SVFloat4 SVTransitionMatrix::apply(const SVFloat4x4 &matrix, const SVFloat4 &vector)
{
    const auto &c = matrix.columns;
    // The fourth column is weighted by w, so a vector with w = 0 ignores it.
    return {c[0].x * vector.x + c[1].x * vector.y + c[2].x * vector.z + c[3].x * vector.w,
            c[0].y * vector.x + c[1].y * vector.y + c[2].y * vector.z + c[3].y * vector.w,
            c[0].z * vector.x + c[1].z * vector.y + c[2].z * vector.z + c[3].z * vector.w,
            c[0].w * vector.x + c[1].w * vector.y + c[2].w * vector.z + c[3].w * vector.w};
}
