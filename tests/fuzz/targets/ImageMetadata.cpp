// The metadata of an image file through exiv2: its properties and where it came from.
#include "FuzzSupport.h"

#include "platform/media/ImageMetadataReader.h"

using platform::media::ImageMetadataReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.jpg"));
    ImageMetadataReader::metadata(path);
    ImageMetadataReader::whereFroms(path);
    return 0;
}
