#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// Decodes the first audio track of a file to interleaved signed 16-bit samples, mixed to the channel count
// and converted to the rate asked for, and hands them over in order, chunk after chunk, with no gaps. Runs on
// the calling thread. Failures go to the log.
class BDPAudioUtils {
public:
    // The samples of one chunk (`frameCount` frames of the channel count asked for), valid during the call.
    using Handler = std::function<void(const int16_t *samples, size_t frameCount)>;

    // True when the whole audio was read; false when the file cannot be opened, holds no audio track, or
    // fails to decode midway (the chunks delivered before stay delivered). A channel count of 0 or a rate
    // that is not positive and finite fails at once.
    static bool decompressAsset(const QString &path, unsigned channelCount, double sampleRate, const Handler &handler);
    // The audio's duration in seconds as the file tells it; 0 when it does not or cannot be opened.
    static double durationOfAsset(const QString &path);
};
