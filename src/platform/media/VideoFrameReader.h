#pragma once

#include "VideoPicture.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace platform::media {

// Decodes the first video track of a movie file frame by frame. 4:2:0 pictures within the largest size are
// handed on as the decoder's planes (with the turn that makes them upright); others as RGBA images, upright
// and fitted into the largest size. Times are seconds of file time from the track's start. One thread at a
// time.
class VideoFrameReader {
public:
    struct Frame {
        VideoPicture picture;
        double time = 0.0;
    };

    // None when the file is missing, unreadable, no movie or has no video track that decodes; `error` then
    // says why.
    static std::unique_ptr<VideoFrameReader> open(const QString &path, int maxPixels, QString *error = nullptr);
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader &) = delete;
    VideoFrameReader &operator=(const VideoFrameReader &) = delete;

    // Seconds; 0 when the file does not tell.
    double duration() const;
    // Seconds between frames (of the nominal rate, 1/25 when the file gives none).
    double frameDuration() const;
    // The size of the pictures handed out.
    QSize pictureSize() const;
    // The movie's own picture size, upright.
    QSize naturalSize() const;

    // Whether 4:2:0 pictures are handed on as RGBA, converted on the reading thread with the GPU pass's
    // arithmetic (VideoPicture::convertedToRgba), instead of as planes; off by default.
    void setConvertsPlanesToRgba(bool converts);
    bool convertsPlanesToRgba() const;

    // The next frame in decoding order after a seek drops the ones that end before the seek target; none at
    // the end of the track or once decoding has failed.
    std::optional<Frame> readFrame();
    // The next readFrame() gives the frame showing at `seconds`.
    void seek(double seconds);
    // The frame showing at `seconds` (the last one when the movie ends earlier).
    std::optional<Frame> frameAt(double seconds);
    // Reading stopped on damaged data rather than at the end.
    bool failed() const;
    const QString &failure() const;

private:
    struct Private;
    explicit VideoFrameReader(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace platform::media
