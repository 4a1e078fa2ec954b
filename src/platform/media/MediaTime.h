#pragma once

#include <QString>
#include <cstdint>

namespace platform {

// A rational media time: value units of 1/timescale seconds, with flags for the times that are no
// number (invalid, indefinite, the two infinities). Plain value; every operation is exact where the
// timescales allow it.
struct MediaTime {
    static constexpr uint32_t validFlag = 1;
    static constexpr uint32_t hasBeenRoundedFlag = 2;
    static constexpr uint32_t positiveInfinityFlag = 4;
    static constexpr uint32_t negativeInfinityFlag = 8;
    static constexpr uint32_t indefiniteFlag = 16;
    static constexpr int32_t maxTimescale = INT32_MAX;

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    // Valid when the timescale is positive, invalid otherwise.
    static MediaTime make(int64_t value, int32_t timescale);
    static MediaTime invalidTime() { return {}; }
    static MediaTime indefiniteTime() { return {0, 0, validFlag | indefiniteFlag, 0}; }
    static MediaTime positiveInfinityTime() { return {0, 0, validFlag | positiveInfinityFlag, 0}; }
    static MediaTime negativeInfinityTime() { return {0, 0, validFlag | negativeInfinityFlag, 0}; }

    bool isValid() const { return (flags & validFlag) != 0; }
    bool isPositiveInfinity() const { return isValid() && (flags & positiveInfinityFlag) != 0; }
    bool isNegativeInfinity() const { return isValid() && (flags & negativeInfinityFlag) != 0; }
    bool isIndefinite() const { return isValid() && (flags & indefiniteFlag) != 0; }
    // A valid time that denotes an instant: neither infinite nor indefinite.
    bool isNumeric() const;

    // value / timescale; not a number for invalid and indefinite times, an infinity for the infinities.
    double seconds() const;

    // Operands of one timescale give that timescale; mixed ones the least common multiple of both (at most
    // maxTimescale, rounded then). A value that would overflow halves the timescale until it fits.
    static MediaTime add(const MediaTime &left, const MediaTime &right);
    static MediaTime subtract(const MediaTime &left, const MediaTime &right);
    // Orders the instants denoted: negative infinity < numbers < indefinite < positive infinity < invalid;
    // two invalid times compare equal. Answers -1, 0 or 1.
    static int compare(const MediaTime &left, const MediaTime &right);
};

} // namespace platform
