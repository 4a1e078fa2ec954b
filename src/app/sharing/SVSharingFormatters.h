#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The texts of sizes and durations that the sharing assistant shows.
namespace sharingformat {

// Decimal units as file browsers show them: "512 bytes", "1.5 MB", "12 GB"; "0 bytes" for nothing or less.
QString byteCount(int64_t bytes);
// A duration spelt out in hours, minutes and seconds, rounded to the second and said to be approximate:
// "about 3 minutes, 1 second". Units that are zero are left out (all zero: "about 0 seconds").
QString approximateDuration(double seconds);
// The estimate of the time left when `fraction` of a job is done after `elapsed` seconds: the straight-line
// extrapolation, plus one second; none at a tenth or less done (or no number).
std::optional<double> remainingSeconds(double elapsed, double fraction);

} // namespace sharingformat
