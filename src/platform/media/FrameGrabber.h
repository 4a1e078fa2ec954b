#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace platform::media {

// Takes single pictures out of movie files through FFmpeg. Any thread; each call opens the file on its own.
class FrameGrabber {
public:
    struct Result {
        std::optional<QImage> image;
        // Why there is no image.
        QString error;
    };

    // The first frame at or after `seconds` (the last one when the movie ends earlier), scaled to fit
    // `maxPixels` x `maxPixels` and turned by the track's rotation, as RGBA.
    static Result frameAt(const QString &path, double seconds, int maxPixels);
};

} // namespace platform::media
