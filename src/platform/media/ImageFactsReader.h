#pragma once

#include "ImageFacts.h"

#include <QString>

namespace platform::media {

// Reads the size and format of an image through Qt's image reader and its EXIF orientation through the
// metadata library. Never throws: failures come back in ImageFacts::error. Any thread.
class ImageFactsReader {
public:
    static ImageFacts facts(const QString &path);
    // The EXIF orientation 1 to 8 recorded in the file, 0 when there is none or it cannot be read.
    static int exifOrientation(const QString &path);
};

} // namespace platform::media
