/*
 * Checks matrices, points and colours component by component with EXPECT_NEAR, so a mismatch is
 * reported and the calling test goes on. The functions are inline, so several test files of one
 * program can include them.
 */
#pragma once

#include "transitions/SVTransitionMatrix.h"

#include <gtest/gtest.h>

// Where a matrix puts a point of the stage plane (or any point), compared within a tolerance.
inline void expectMapsTo(const SVFloat4x4 &matrix, const SVFloat4 &point, const SVFloat4 &expected,
                         float tolerance = 1e-3f)
{
    const SVFloat4 mapped = SVTransitionMatrix::apply(matrix, point);
    EXPECT_NEAR(mapped.x, expected.x, tolerance) << "x of (" << point.x << ", " << point.y << ", " << point.z << ")";
    EXPECT_NEAR(mapped.y, expected.y, tolerance) << "y of (" << point.x << ", " << point.y << ", " << point.z << ")";
    EXPECT_NEAR(mapped.z, expected.z, tolerance) << "z of (" << point.x << ", " << point.y << ", " << point.z << ")";
    // The w is checked too, so a direction (w 0) cannot pass for a point (w 1).
    EXPECT_NEAR(mapped.w, expected.w, tolerance) << "w of (" << point.x << ", " << point.y << ", " << point.z << ")";
}

// One value stands for red, green and blue, so only greys can be expected here; alpha is compared
// on its own.
inline void expectColor(const SVFloat4 &color, float v, float alpha = 1.0f, float tolerance = 1e-6f)
{
    EXPECT_NEAR(color.x, v, tolerance);
    EXPECT_NEAR(color.y, v, tolerance);
    EXPECT_NEAR(color.z, v, tolerance);
    EXPECT_NEAR(color.w, alpha, tolerance);
}

// A NaN in the matrix fails as well, since no tolerance admits it.
inline void expectIdentity(const SVFloat4x4 &matrix, float tolerance = 1e-5f)
{
    const SVFloat4x4 identity = SVFloat4x4::identity();
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(matrix.columns[c].x, identity.columns[c].x, tolerance) << "column " << c;
        EXPECT_NEAR(matrix.columns[c].y, identity.columns[c].y, tolerance) << "column " << c;
        EXPECT_NEAR(matrix.columns[c].z, identity.columns[c].z, tolerance) << "column " << c;
        EXPECT_NEAR(matrix.columns[c].w, identity.columns[c].w, tolerance) << "column " << c;
    }
}
