#pragma once

#include "MediaError.h"

#include <QByteArray>
#include <QSize>
#include <optional>

namespace platform::media {

// What an image file tells without decoding its pixels: the stored pixel size, the EXIF orientation and
// the format. A file that cannot be read leaves the fields empty and names the reason in `error`.
struct ImageFacts {
    // As stored, before the orientation is applied.
    QSize pixelSize;
    // EXIF orientation 1 to 8; 0 when the file records none or an out-of-range value.
    int orientation = 0;
    // Lower-case format name of the image reader ("jpeg", "png", …).
    QByteArray format;
    std::optional<MediaError> error;

    bool isReadable() const { return !error.has_value(); }
};

} // namespace platform::media
