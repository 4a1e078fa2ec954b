#include "ImageFactsReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <exiv2/exiv2.hpp>

namespace platform::media {

namespace {

// The metadata library's XMP parser must be set up once before threads use it, and its warnings about
// odd files are of no use to us.
void prepareMetadataLibrary()
{
    static const bool prepared = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        return true;
    }();
    Q_UNUSED(prepared);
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
    prepareMetadataLibrary();
    try {
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return 0;
        image->readMetadata();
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
