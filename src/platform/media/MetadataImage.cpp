#include "MetadataImage.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <exiv2/webpimage.hpp>
#include <utility>

namespace platform::media {

namespace {

// The library's still-image readers. Its movie readers are never used: some of them assert on damaged
// files, which ends the program, and movie metadata comes from FFmpeg.
constexpr std::array stillImageTypes{
    Exiv2::ImageType::jpeg, Exiv2::ImageType::exv,  Exiv2::ImageType::crw,  Exiv2::ImageType::tiff,
    Exiv2::ImageType::mrw,  Exiv2::ImageType::png,  Exiv2::ImageType::cr2,  Exiv2::ImageType::raf,
    Exiv2::ImageType::orf,  Exiv2::ImageType::gif,  Exiv2::ImageType::psd,  Exiv2::ImageType::tga,
    Exiv2::ImageType::bmp,  Exiv2::ImageType::jp2,  Exiv2::ImageType::rw2,  Exiv2::ImageType::pgf,
    Exiv2::ImageType::eps,  Exiv2::ImageType::bmff, Exiv2::ImageType::webp,
};

} // namespace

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
    // A local file by its path, whatever the path looks like: given a path string, the library would fetch
    // "http:" addresses itself and read standard input for "-".
    Exiv2::BasicIo::AutoPtr file(
        new Exiv2::FileIo(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString()));
    // The type comes from the file's content, whatever its name says.
    const int type = Exiv2::ImageFactory::getType(*file);
    if (std::find(stillImageTypes.begin(), stillImageTypes.end(), type) == stillImageTypes.end())
        return Exiv2::Image::AutoPtr();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(file));
    if (image.get())
        image->readMetadata();
    return image;
}

} // namespace platform::media
