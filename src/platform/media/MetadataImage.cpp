#include "MetadataImage.h"

#include <QFile>

namespace platform::media {

Exiv2::Image::AutoPtr openMetadataImage(const QString &path)
{
    // The library's XMP parser must be set up once before threads use it, and its warnings about odd files
    // are of no use to us.
    static const bool prepared = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        return true;
    }();
    Q_UNUSED(prepared);
    // Local files only: the library is never asked to fetch a remote address.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString(), false);
    if (image.get())
        image->readMetadata();
    return image;
}

} // namespace platform::media
