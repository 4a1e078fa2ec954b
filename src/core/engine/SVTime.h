#pragma once

#include "platform/media/MediaTime.h"

#include <QString>
#include <cstdint>
#include <optional>

// The media time of playback: one rational time, made from seconds by one fixed rounding rule, with
// exact arithmetic between times of one timescale and comparison by the instant denoted.
class SVTime {
public:
    static constexpr int32_t defaultTimescale = 60;

    // Zero at the default timescale.
    SVTime() : t(platform::MediaTime::make(0, defaultTimescale)) {}
    explicit SVTime(const platform::MediaTime &time) : t(time) {}
    // `value` units of 1/timescale seconds.
    explicit SVTime(int64_t value, int32_t timescale = defaultTimescale)
        : t(platform::MediaTime::make(value, timescale))
    {
    }
    // timescale × seconds + 0.5, truncated toward zero. A product that is not finite or lies outside the
    // 64-bit range gives an invalid time.
    static SVTime fromSeconds(double seconds, int32_t timescale = defaultTimescale);

    platform::MediaTime t;
    const platform::MediaTime &mediaTime() const { return t; }

    int64_t value() const { return t.value; }
    int32_t timescale() const { return t.timescale; }
    bool isValid() const { return t.isValid(); }
    double seconds() const { return t.seconds(); }

    // "h:mm:ss.uu", where the last field counts timescale units (frames at 60), each field keeping the
    // sign of the value.
    QString description() const;
    QString debugDescription() const { return description(); }

    // Where this time lies in the span, 0 at start and 1 at end; min is applied before max, and a span of
    // zero length gives an infinity or a value that is not a number.
    double fraction(const SVTime &start, const SVTime &end, std::optional<double> min, std::optional<double> max) const;
    double fractionOfDuration(const SVTime &start, const SVTime &duration, std::optional<double> min,
                              std::optional<double> max) const;

    friend SVTime operator+(const SVTime &left, const SVTime &right);
    friend SVTime operator-(const SVTime &left, const SVTime &right);
    SVTime &operator+=(const SVTime &other);
    SVTime &operator-=(const SVTime &other);
    // The seconds become a time at the time operand's timescale first.
    friend SVTime operator+(const SVTime &time, double seconds);
    friend SVTime operator+(double seconds, const SVTime &time);
    SVTime &operator+=(double seconds);
    // The seconds of the time times the factor, back at the time's timescale by the seconds rule.
    friend SVTime operator*(const SVTime &time, double factor);
    friend SVTime operator*(double factor, const SVTime &time);

    friend bool operator==(const SVTime &left, const SVTime &right);
    friend bool operator<(const SVTime &left, const SVTime &right);
    friend bool operator<=(const SVTime &left, const SVTime &right);
    friend bool operator>(const SVTime &left, const SVTime &right);
    friend bool operator>=(const SVTime &left, const SVTime &right);
};
