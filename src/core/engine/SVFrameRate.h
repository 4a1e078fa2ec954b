#pragma once

#include "SVTime.h"

#include <cstdint>

class SVEngineProtocol;

// A frame rate, exact: `frames` frames every `seconds` seconds, in the unit the rate was given in, which is
// the timescale its frames fall on. The stage's rate is 60 every second; the sharing pages' rates are
// hundredths (2997 every 100 seconds), and a stored rate keeps the thousandth it was stored with (23.976 is
// 23976 every 1000 seconds), so that what a page shows, what is stored, what the engines step by and what
// the movie writer gets are one value.
class SVFrameRate {
public:
    // A rate that is not above 0, rounds to no hundredth of a frame a second or has more hundredths than a
    // 32-bit timescale holds is invalid.
    constexpr explicit SVFrameRate(int32_t frames, int32_t seconds = 1)
        : m_frames(isUsable(frames, seconds) ? frames : 0), m_seconds(isUsable(frames, seconds) ? seconds : 1)
    {
    }
    static SVFrameRate fromHundredths(int64_t hundredths);
    // The stored real to the nearest thousandth, counted in hundredths where it has no thousandth of its
    // own: 29.97 is 2997 every 100 seconds, 23.976 is 23976 every 1000.
    static SVFrameRate fromStored(double framesPerSecond);

    bool isValid() const { return m_frames > 0; }
    int32_t frames() const { return m_frames; }
    int32_t seconds() const { return m_seconds; }
    // To the nearest hundredth (23.976 is 2398), as the pages offer rates; 0 for an invalid rate.
    int32_t hundredths() const { return int32_t(hundredthsOf(m_frames, m_seconds)); }
    // 0 for an invalid rate.
    double framesPerSecond() const { return double(m_frames) / double(m_seconds); }
    // What the settings' JSON and the preferences keep; not a number for an invalid rate, which therefore has
    // no coded form.
    double stored() const;

    // The broadcast rates, whose hundredths are 2398, 2997 and 5994, last 1001/24000, 1001/30000 and
    // 1001/60000 s a frame; any other rate `seconds`/`frames` at the timescale of its frames. An invalid rate
    // has no frames: one second keeps the arithmetic defined.
    SVTime frameDuration() const;
    // ceil((end of the slideshow + extra seconds) × rate); a product that is already whole stays.
    int64_t frameCount(const SVEngineProtocol &engine, double extraSeconds) const;

    bool operator==(const SVFrameRate &) const = default;

private:
    static constexpr int64_t hundredthsOf(int64_t frames, int64_t seconds)
    {
        // Halves away from zero.
        return (frames * 200 + seconds) / (2 * seconds);
    }
    static constexpr bool isUsable(int64_t frames, int64_t seconds)
    {
        return frames > 0 && seconds > 0 && hundredthsOf(frames, seconds) > 0 &&
               hundredthsOf(frames, seconds) <= INT32_MAX;
    }

    int32_t m_frames;
    int32_t m_seconds;
};
