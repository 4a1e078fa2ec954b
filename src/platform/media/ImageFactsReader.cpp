#include "ImageFactsReader.h"

#include "MetadataImage.h"

#include <QFileInfo>
#include <QImageReader>

namespace platform::media {

ImageFacts ImageFactsReader::facts(const QString &path)
{
    ImageFacts facts;
    facts.error = fileAccessError(path);
    if (facts.error)
        return facts;
    const QFileInfo info(path);

    QImageReader reader(info.absoluteFilePath());
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        facts.error = MediaError::unsupportedFormat;
        return facts;
    }
    facts.pixelSize = size;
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

} // namespace platform::media
