#pragma once

#include <QString>
#include <cstdint>
#include <utility>

// A width-to-height ratio in whole numbers, typed by a person ("16:9", "1,85", "4 : 3") or made from a
// number; ratios that a number only approximates snap to their exact form.
struct SVAspectRatio {
    int64_t width = 1;
    int64_t height = 1;

    SVAspectRatio() = default;
    SVAspectRatio(int64_t width, int64_t height) : width(width), height(height) {}
    // Common ratios snap; any other number is clamped into [0.1, 10] in millionths. NaN gives 1:1.
    explicit SVAspectRatio(double ratio);
    // Never fails: unusable text, and a ratio whose height is 0 ("5:0", "4.0:0"), give 1:1.
    explicit SVAspectRatio(const QString &text);

    // Reduced by the greatest common divisor; 0:0 gives 1:1.
    SVAspectRatio normalized() const;
    // "width:height" of the reduced ratio.
    QString description() const;
    // The pixel width for the height, and the height. A ratio without a height (5:0) has no width for any
    // height and answers (height, height), as 0:0 does; a width that does not fit is held at the limit.
    std::pair<int64_t, int64_t> resolution(int64_t pixelHeight) const;

    bool operator==(const SVAspectRatio &other) const = default;
};
