#pragma once

#include "gpustage/SVMetalVector.h"

#include <initializer_list>

// The placement matrices of the three-dimensional transitions (by columns, vectors multiplied from the
// right). Angles are in degrees; a positive angle turns counter-clockwise seen from the axis's tip towards
// the origin, so that the sign a transition stores decides its sense once, for all of them.
class SVTransitionMatrix {
public:
    struct Axis {
        double x = 0;
        double y = 0;
        double z = 0;
        friend bool operator==(const Axis &, const Axis &) = default;
    };

    static SVFloat4x4 rotation(double degrees, const Axis &axis);
    static SVFloat4x4 translation(double x, double y, double z);
    static SVFloat4x4 scale(double x, double y, double z);
    // The factors multiplied in the order given: the right-most one applies first to a vertex.
    static SVFloat4x4 product(std::initializer_list<SVFloat4x4> factors);
    static SVFloat4 apply(const SVFloat4x4 &matrix, const SVFloat4 &vector);
};
