#pragma once

#include "ClosedRange.h"

namespace platform {

// A value that always lies within its range: every write is clipped into it.
template <typename T> class ClippedValue {
public:
    ClippedValue(const T &value, const ClosedRange<T> &range) : range_(range), value_(clipped(value, range)) {}

    const T &value() const { return value_; }
    operator const T &() const { return value_; }
    const ClosedRange<T> &range() const { return range_; }

    void setValue(const T &value) { value_ = clipped(value, range_); }
    ClippedValue &operator=(const T &value)
    {
        setValue(value);
        return *this;
    }

private:
    ClosedRange<T> range_;
    T value_;
};

} // namespace platform
