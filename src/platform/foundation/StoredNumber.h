#pragma once

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {
namespace detail {

// A number as a stored value or a variant holds it: an integer or a floating value.
struct Number {
    bool isInteger;
    qlonglong integer;
    double floating;
};

// The one rule by which every reader takes a number as a type: any number converts, a bool is nonzero,
// floating to integer truncates toward zero, and a number the type cannot hold is refused rather than wrapped.
template <class T> std::optional<T> numberAs(const Number &number)
{
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
        return number.isInteger ? number.integer != 0 : number.floating != 0.0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return number.isInteger ? static_cast<T>(number.integer) : static_cast<T>(number.floating);
    } else {
        if (number.isInteger) {
            if (!std::in_range<T>(number.integer))
                return std::nullopt;
            return static_cast<T>(number.integer);
        }
        const double truncated = std::trunc(number.floating);
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double lowest = std::is_signed_v<T> ? -limit : 0.0;
        if (!std::isfinite(truncated) || truncated < lowest || truncated >= limit)
            return std::nullopt;
        return static_cast<T>(truncated);
    }
}

} // namespace detail
} // namespace platform
