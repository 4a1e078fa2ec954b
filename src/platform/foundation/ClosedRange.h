#pragma once

#include <algorithm>

namespace platform {

// A range that holds both of its bounds.
template <typename T> struct ClosedRange {
    T lowerBound;
    T upperBound;

    // The range between two bounds given in either order.
    static ClosedRange safe(const T &a, const T &b) { return b < a ? ClosedRange{b, a} : ClosedRange{a, b}; }

    bool contains(const T &value) const { return !(value < lowerBound) && !(upperBound < value); }
    bool operator==(const ClosedRange &) const = default;
};

// The value moved into the range: the nearer bound when it lies outside.
template <typename T> T clipped(const T &value, const ClosedRange<T> &range)
{
    return std::clamp(value, range.lowerBound, range.upperBound);
}

// Moves the value into the range in place.
template <typename T> void clip(T &value, const ClosedRange<T> &range)
{
    value = clipped(value, range);
}

} // namespace platform
