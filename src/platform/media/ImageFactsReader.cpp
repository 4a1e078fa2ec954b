#include "ImageFactsReader.h"

#include "MetadataImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// The stored size the reader's header gives; none when it cannot be read, tells no size or is over the cap.
std::optional<QSize> storedSize(QImageReader &reader)
{
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() ||
        int64_t(size.width()) * int64_t(size.height()) > ImageFactsReader::maxPixelCount)
        return std::nullopt;
    return size;
}

std::optional<QImage> decoded(QImageReader &reader)
{
    if (!storedSize(reader))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

ImageFacts ImageFactsReader::facts(const QString &path)
{
    ImageFacts facts;
    facts.error = fileAccessError(path);
    if (facts.error)
        return facts;
    const QFileInfo info(path);

    QImageReader reader(info.absoluteFilePath());
    reader.setAutoTransform(false);
    const std::optional<QSize> size = storedSize(reader);
    if (!size) {
        facts.error = MediaError::unsupportedFormat;
        return facts;
    }
    facts.pixelSize = *size;
    facts.format = reader.format().toLower();
    facts.orientation = exifOrientation(info.absoluteFilePath());
    return facts;
}

int ImageFactsReader::exifOrientation(const QString &path)
{
    try {
        const Exiv2::Image::AutoPtr image = openMetadataImage(path);
        if (!image.get())
            return 0;
        const Exiv2::ExifData &exif = image->exifData();
        const auto entry = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (entry == exif.end() || entry->count() < 1)
            return 0;
        const long orientation = entry->toLong();
        return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 0;
    } catch (const std::exception &) {
        // Damaged or foreign metadata counts as none; the pixels may still be fine.
        return 0;
    }
}

std::optional<QImage> ImageFactsReader::thumbnail(const QString &path, int maxPixels)
{
    if (fileAccessError(path) || maxPixels < 1)
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    reader.setAutoTransform(true);
    const std::optional<QSize> stored = storedSize(reader);
    if (!stored)
        return std::nullopt;
    if (stored->width() > maxPixels || stored->height() > maxPixels)
        reader.setScaledSize(stored->scaled(maxPixels, maxPixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() > maxPixels || image.height() > maxPixels)
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> ImageFactsReader::image(const QString &path)
{
    if (fileAccessError(path))
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    return decoded(reader);
}

std::optional<QImage> ImageFactsReader::image(const QString &path, double scale)
{
    if (!(scale > 0 && scale < 1))
        return image(path);
    if (fileAccessError(path))
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    const std::optional<QSize> stored = storedSize(reader);
    if (!stored)
        return std::nullopt;
    reader.setScaledSize(QSize(std::max(1, int(std::lround(stored->width() * scale))),
                               std::max(1, int(std::lround(stored->height() * scale)))));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> ImageFactsReader::image(const QByteArray &data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return decoded(reader);
}

} // namespace platform::media
