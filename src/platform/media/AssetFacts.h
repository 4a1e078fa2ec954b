#pragma once

#include "MediaError.h"

#include <QSizeF>
#include <optional>

namespace platform::media {

// What opening a movie or sound file tells: its streams, their time spans, the first video stream's size
// and rotation, and whether it can be decoded. A file that cannot be opened leaves everything at zero and
// names the reason in `error`.
struct AssetFacts {
    // Seconds up to the end of the longest stream (the container's length when the streams give none).
    double duration = 0.0;
    // Start plus length of the first video stream, and of the first audio stream, in seconds.
    double videoEndTime = 0.0;
    double audioEndTime = 0.0;
    // Stored pixel size of the first video stream, before its rotation is applied.
    QSizeF naturalSize;
    // Clockwise display rotation of the first video stream in degrees, atan2(b, a) of its display matrix;
    // 0 without a matrix.
    double rotationDegrees = 0.0;
    bool hasVideo = false;
    bool hasAudio = false;
    // Every video and audio stream has a decoder, no picture is over the decoding cap, and the first stream
    // gives a decoded frame. Audio announced at a rate outside 1 kHz to 768 kHz counts as no audio stream.
    bool isPlayable = false;
    // The first audio stream is encrypted (copy-protected): its sample entry says so, or the demuxer
    // hands its packets over with encryption info.
    bool hasEncryptedAudio = false;
    std::optional<MediaError> error;

    bool isReadable() const { return !error.has_value(); }
};

} // namespace platform::media
