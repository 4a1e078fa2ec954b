/*
 * Arithmetic, comparison and formatting for media times, which are a whole number of units over a
 * timescale. Sums, differences and comparisons are passed to platform::MediaTime. Whatever starts
 * from a double goes through fromProduct, which turns a unit count into a time or into the invalid
 * time.
 */
#include "SVTime.h"

#include <cmath>

namespace {

// The product is a count of units to which the caller has already added 0.5 for rounding; the cast
// below then drops the fraction.
SVTime fromProduct(double product, int32_t timescale)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit a signed 64-bit value.
    constexpr double limit = 9223372036854775808.0;
    // Checked before the cast, because converting a NaN or an out-of-range double to an integer is
    // undefined behaviour. The lower limit is allowed, as -2^63 does fit.
    if (timescale <= 0 || !std::isfinite(product) || product >= limit || product < -limit)
        return SVTime(platform::MediaTime::invalidTime());
    return SVTime(static_cast<int64_t>(product), timescale);
}

} // namespace

SVTime SVTime::fromSeconds(double seconds, int32_t timescale)
{
    // At timescale 60, 1.01 s is 60.6 units; adding 0.5 gives 61.1, which is cut to 61.
    return fromProduct(static_cast<double>(timescale) * seconds + 0.5, timescale);
}

QString SVTime::description() const
{
    // The special times are answered first, so that the divisions by the timescale below see
    // numeric times alone.
    if (!t.isValid())
        return QStringLiteral("invalid");
    if (t.isPositiveInfinity())
        return QStringLiteral("+infinity");
    if (t.isNegativeInfinity())
        return QStringLiteral("-infinity");
    if (!t.isNumeric())
        return QStringLiteral("indefinite");
    // The last field counts timescale units, not hundredths of a second: 223530 units at timescale
    // 60 are 3725 s and 30 units, shown as 1:02:05.30.
    const int64_t whole = t.value / t.timescale;
    const int units = static_cast<int>(t.value % t.timescale);
    const int sec = static_cast<int>(whole % 60);
    const int min = static_cast<int>(whole / 60 - (whole / 3600) * 60);
    const long long hours = whole / 3600;
    return QString::asprintf("%lld:%02d:%02d.%02d", hours, min, sec, units);
}

namespace {

double clamped(double r, std::optional<double> min, std::optional<double> max)
{
    // A missing limit leaves its side open. The upper limit is applied last, so it wins if the two
    // cross.
    if (min && *min > r)
        r = *min;
    if (max && *max < r)
        r = *max;
    return r;
}

} // namespace

double SVTime::fraction(const SVTime &start, const SVTime &end, std::optional<double> min,
                        std::optional<double> max) const
{
    // For a start of 2 s and an end of 10 s, 6 s gives 0.5.
    return clamped((seconds() - start.seconds()) / (end.seconds() - start.seconds()), min, max);
}

double SVTime::fractionOfDuration(const SVTime &start, const SVTime &duration, std::optional<double> min,
                                  std::optional<double> max) const
{
    // Takes a length where fraction takes an end: from 2 s over 4 s, a time of 3 s gives 0.25.
    return clamped((seconds() - start.seconds()) / duration.seconds(), min, max);
}

SVTime operator+(const SVTime &left, const SVTime &right)
{
    return SVTime(platform::MediaTime::add(left.t, right.t));
}

SVTime operator-(const SVTime &left, const SVTime &right)
{
    return SVTime(platform::MediaTime::subtract(left.t, right.t));
}

SVTime &SVTime::operator+=(const SVTime &other)
{
    t = platform::MediaTime::add(t, other.t);
    return *this;
}

SVTime &SVTime::operator-=(const SVTime &other)
{
    t = platform::MediaTime::subtract(t, other.t);
    return *this;
}

namespace {

// Infinite and indefinite times have no timescale of their own; the seconds still need one.
int32_t timescaleForSeconds(const SVTime &time)
{
    // A timescale of 0 would make fromSeconds return the invalid time, and the sum would lose its
    // infinite operand's partner.
    return time.timescale() > 0 ? time.timescale() : SVTime::defaultTimescale;
}

} // namespace

SVTime operator+(const SVTime &time, double seconds)
{
    // The seconds are rounded to the time's own units before the sum: at timescale 60, adding 0.01
    // s moves it by one unit and adding 0.005 s by none.
    return time + SVTime::fromSeconds(seconds, timescaleForSeconds(time));
}

SVTime operator+(double seconds, const SVTime &time)
{
    return SVTime::fromSeconds(seconds, timescaleForSeconds(time)) + time;
}

SVTime &SVTime::operator+=(double seconds)
{
    return *this += fromSeconds(seconds, timescaleForSeconds(*this));
}

SVTime operator*(const SVTime &time, double factor)
{
    // Scales by way of seconds and rounds back to the same timescale: 90 units at 60 are 1.5 s,
    // and times 0.25 that is 22.5 units, stored as 23. A time without a positive timescale gives
    // the invalid time.
    const double scaledSeconds = time.seconds() * factor;
    return fromProduct(static_cast<double>(time.timescale()) * scaledSeconds + 0.5, time.timescale());
}

SVTime operator*(double factor, const SVTime &time)
{
    return time * factor;
}

bool operator==(const SVTime &left, const SVTime &right)
{
    // Equality uses the same compare as the orderings below, so two equal times also satisfy both
    // <= and >=.
    return platform::MediaTime::compare(left.t, right.t) == 0;
}

bool operator<(const SVTime &left, const SVTime &right)
{
    return platform::MediaTime::compare(left.t, right.t) < 0;
}

bool operator<=(const SVTime &left, const SVTime &right)
{
    return platform::MediaTime::compare(left.t, right.t) <= 0;
}

bool operator>(const SVTime &left, const SVTime &right)
{
    return platform::MediaTime::compare(left.t, right.t) > 0;
}

bool operator>=(const SVTime &left, const SVTime &right)
{
    return platform::MediaTime::compare(left.t, right.t) >= 0;
}
