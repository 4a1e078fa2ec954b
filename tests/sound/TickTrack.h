#pragma once

// A song by which the listener tells whether it plays on evenly: a 440 Hz tone with a tick (10 ms of 1 kHz)
// every 50 ms from 25 ms on; and the check that a recording heard its ticks on one steady grid.

#include "support/SoundRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace ticktrack {

constexpr double tickSpacing = 0.05;
constexpr double firstTick = 0.025;

// The song at second t: the tone at `toneLevel`, the ticks at `tickLevel` on top.
inline double sample(double t, double toneLevel, double tickLevel)
{
    double value = toneLevel * std::sin(2.0 * std::numbers::pi * 440.0 * t);
    const double sinceTick = std::fmod(t + tickSpacing - firstTick, tickSpacing);
    if (sinceTick < 0.01)
        value += tickLevel * std::sin(2.0 * std::numbers::pi * 1000.0 * sinceTick);
    return value;
}

// Every tick of the song from `from` to `to` seconds into it, the song having begun `songStart` seconds into
// the recording, is heard once, and all on one steady grid: a stretch gone silent misses ticks, a skip or a
// repeat moves the ones after it off the grid. The onsets are those of the ticks above `threshold` (the tones
// alone stay below it).
inline void expectTicksOnOneGrid(const testsupport::SpeakerRecording &recording, double threshold, double songStart,
                                 double from, double to)
{
    std::vector<std::pair<double, double>> heard; // the tick's time in the song, how far off it was heard
    for (const double onset : recording.onsets(threshold, 0.01)) {
        const double songTime = onset - songStart;
        if (songTime < from || songTime > to)
            continue;
        const double tick = firstTick + std::round((songTime - firstTick) / tickSpacing) * tickSpacing;
        heard.emplace_back(tick, songTime - tick);
    }
    const auto expected = size_t(std::lround((to - from) / tickSpacing));
    EXPECT_EQ(heard.size(), expected) << "the ticks from " << from << " to " << to
                                      << " s into the song were not each heard once: it fell silent or sounded twice";
    ASSERT_FALSE(heard.empty());
    std::vector<double> offsets;
    for (const auto &[tick, off] : heard)
        offsets.push_back(off);
    std::nth_element(offsets.begin(), offsets.begin() + long(offsets.size() / 2), offsets.end());
    const double usual = offsets[offsets.size() / 2];
    for (const auto &[tick, off] : heard) {
        EXPECT_NEAR(off, usual, 0.004) << "the song was heard " << (off - usual) * 1000 << " ms off its steady "
                                       << "course at its tick of " << tick << " s";
        if (std::abs(off - usual) > 0.004)
            break;
    }
}

} // namespace ticktrack
