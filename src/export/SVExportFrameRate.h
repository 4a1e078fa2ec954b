#pragma once

#include "engine/SVTime.h"

#include <cstdint>

class SVEngineProtocol;

// The frame rate of a movie export, from the sharing pages to the movie writer: held as hundredths of a
// frame per second, the form the exact frame durations key on, so that what a page shows, what is stored
// and what the writer gets are one number. The settings store it as a real (29.97, 30).
class SVExportFrameRate {
public:
    // 30 frames a second.
    constexpr SVExportFrameRate() = default;
    // A rate that is not finite, not above 0 or too high for a frame duration is invalid.
    static SVExportFrameRate fromHundredths(int64_t hundredths);
    // The stored real, to the nearest hundredth: 29.97 is 2997, 23.976 is 2398.
    static SVExportFrameRate fromStored(double framesPerSecond);

    bool isValid() const { return m_hundredths > 0; }
    // 0 for an invalid rate.
    int32_t hundredths() const { return m_hundredths; }
    // For display and estimates; 0 for an invalid rate.
    double framesPerSecond() const { return double(m_hundredths) / 100.0; }
    // What the JSON and the preferences keep; not a number for an invalid rate, which therefore has no
    // coded form.
    double stored() const;

    // 2398, 2997 and 5994 give 1001/24000, 1001/30000 and 1001/60000; any other n gives 100/n. An invalid
    // rate has no frames: one second keeps the arithmetic defined.
    SVTime frameDuration() const;
    // ceil((end of the slideshow + extra seconds) × rate); a product that is already whole stays.
    int64_t frameCount(const SVEngineProtocol &engine, double extraSeconds) const;

    bool operator==(const SVExportFrameRate &) const = default;

private:
    explicit constexpr SVExportFrameRate(int32_t hundredths) : m_hundredths(hundredths) {}

    int32_t m_hundredths = 3000;
};
