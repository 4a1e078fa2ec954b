/*
 * Does the arithmetic of rational media times: sums, differences, ordering and conversion to
 * seconds. Adding and subtracting share one routine, which first settles the times that are no
 * number, then brings both operands to a common timescale in 128-bit integers and coarsens it
 * until the result fits 64 bits. Ordering compares the kinds of time first and cross-multiplies
 * when both are numbers.
 */
#include "MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace platform {

namespace {

using Wide = __int128;

bool fitsInt64(Wide value)
{
    return value >= Wide(std::numeric_limits<int64_t>::min()) && value <= Wide(std::numeric_limits<int64_t>::max());
}

// n / d rounded half away from zero; d > 0.
Wide divideRounded(Wide n, Wide d)
{
    // Division truncates toward zero, so the remainder takes the sign of n: 7 / 2 gives 3 rest 1
    // and becomes 4, -7 / 2 gives -3 rest -1 and becomes -4.
    const Wide quotient = n / d;
    const Wide remainder = n % d;
    if (remainder * 2 >= d)
        return quotient + 1;
    if (remainder * 2 <= -d)
        return quotient - 1;
    return quotient;
}

// The value of `time` in units of 1/timescale, rounded when it does not divide exactly.
Wide valueAt(const MediaTime &time, int64_t timescale, bool &rounded)
{
    const Wide scaled = Wide(time.value) * timescale;
    if (scaled % time.timescale != 0)
        rounded = true;
    return divideRounded(scaled, time.timescale);
}

// Rank of the times that are no number, for ordering: numbers rank 1.
int rank(const MediaTime &time)
{
    if (!time.isValid())
        return 4;
    if (time.isPositiveInfinity())
        return 3;
    if (time.isIndefinite())
        return 2;
    if (time.isNegativeInfinity())
        return 0;
    return 1;
}

// `sign` is 1 to add and -1 to subtract. The order of the tests is the rule: invalid beats
// everything, opposite infinities give invalid, and an infinity swallows an indefinite time.
MediaTime combine(const MediaTime &left, const MediaTime &right, int sign)
{
    if (!left.isValid() || !right.isValid())
        return MediaTime::invalidTime();
    const bool leftPositive = left.isPositiveInfinity();
    const bool leftNegative = left.isNegativeInfinity();
    // Subtracting an infinity adds its opposite.
    const bool rightPositive = sign > 0 ? right.isPositiveInfinity() : right.isNegativeInfinity();
    const bool rightNegative = sign > 0 ? right.isNegativeInfinity() : right.isPositiveInfinity();
    if ((leftPositive && rightNegative) || (leftNegative && rightPositive))
        return MediaTime::invalidTime();
    if (leftPositive || rightPositive)
        return MediaTime::positiveInfinityTime();
    if (leftNegative || rightNegative)
        return MediaTime::negativeInfinityTime();
    if (left.isIndefinite() || right.isIndefinite())
        return MediaTime::indefiniteTime();

    bool rounded = false;
    int64_t timescale = left.timescale;
    if (left.timescale != right.timescale) {
        // Timescales 600 and 1000 meet at 3000, where both values convert exactly. The multiple is
        // taken in 64 bits because that of two large timescales can exceed 32.
        timescale = std::lcm(int64_t(left.timescale), int64_t(right.timescale));
        if (timescale > MediaTime::maxTimescale)
            timescale = MediaTime::maxTimescale;
    }
    for (;;) {
        bool roundedHere = false;
        const Wide sum = valueAt(left, timescale, roundedHere) + sign * valueAt(right, timescale, roundedHere);
        if (fitsInt64(sum)) {
            MediaTime result = MediaTime::make(int64_t(sum), int32_t(timescale));
            if (rounded || roundedHere)
                result.flags |= MediaTime::hasBeenRoundedFlag;
            result.epoch = left.epoch;
            return result;
        }
        // Even whole seconds do not fit, so the sum becomes the infinity of its sign.
        if (timescale == 1)
            return sum > 0 ? MediaTime::positiveInfinityTime() : MediaTime::negativeInfinityTime();
        timescale /= 2;
        rounded = true;
    }
}

} // namespace

MediaTime MediaTime::make(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return invalidTime();
    return {value, timescale, validFlag, 0};
}

// The timescale test keeps a hand-filled value with timescale 0 away from the division in
// seconds().
bool MediaTime::isNumeric() const
{
    return isValid() && (flags & (positiveInfinityFlag | negativeInfinityFlag | indefiniteFlag)) == 0 && timescale > 0;
}

double MediaTime::seconds() const
{
    if (isPositiveInfinity())
        return std::numeric_limits<double>::infinity();
    if (isNegativeInfinity())
        return -std::numeric_limits<double>::infinity();
    if (!isNumeric())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / timescale;
}

MediaTime MediaTime::add(const MediaTime &left, const MediaTime &right)
{
    return combine(left, right, 1);
}

MediaTime MediaTime::subtract(const MediaTime &left, const MediaTime &right)
{
    return combine(left, right, -1);
}

int MediaTime::compare(const MediaTime &left, const MediaTime &right)
{
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank ? -1 : 1;
    if (leftRank != 1)
        return 0;
    // The epoch outranks the value: a later epoch is greater whatever the times within it.
    if (left.epoch != right.epoch)
        return left.epoch < right.epoch ? -1 : 1;
    // Cross-multiplying avoids rounding: 1/2 against 2/3 compares 3 with 4. A 64-bit value times a
    // 32-bit timescale fits 128 bits.
    const Wide a = Wide(left.value) * right.timescale;
    const Wide b = Wide(right.value) * left.timescale;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace platform
