#pragma once

#include "ImageFacts.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform::media {

// Reads the size and format of an image through Qt's image reader and its EXIF orientation through the
// metadata library, and decodes thumbnails. Never throws: failures come back in ImageFacts::error. Any thread.
class ImageFactsReader {
public:
    // Images over this many stored pixels are refused before decoding, whatever the image reader would
    // allow: a header alone can announce gigabytes.
    static constexpr int64_t maxPixelCount = int64_t(16384) * 16384;
    // Nor may a side pass this (a JPEG's own bound, well past any panorama): Qt's smooth scaling takes
    // minutes over a picture some millions of pixels wide and a few high, and crashes past 2^19.
    static constexpr int maxSide = 65535;

    static ImageFacts facts(const QString &path);
    // The EXIF orientation 1 to 8 recorded in the file, 0 when there is none or it cannot be read.
    static int exifOrientation(const QString &path);
    // The image decoded to fit `maxPixels` x `maxPixels` (scaled while decoding where the format allows)
    // and turned upright by its orientation; none when it cannot be read or is over the pixel cap
    // or the side bound.
    static std::optional<QImage> thumbnail(const QString &path, int maxPixels);
    // The whole image of a file or of encoded data, as stored (not turned); none when it cannot be read or
    // its header announces more than the pixel cap. Every full decode of a picture goes through here.
    static std::optional<QImage> image(const QString &path);
    static std::optional<QImage> image(const QByteArray &data);
    // The whole image at a scale below 1 (each side rounded, at least one pixel), scaled while decoding
    // where the format allows, which for large photos is several times faster than scaling afterwards.
    // A scale of 1 or more, or one that is not a number, decodes the image as stored.
    static std::optional<QImage> image(const QString &path, double scale);
    // Whether the file holds its whole picture: it decodes, and a JPEG's decoder did not run out of data
    // before the picture's end (the reader would fill the rest with grey without failing). Decodes at a
    // small scale.
    static bool holdsWholePicture(const QString &path);
};

} // namespace platform::media
