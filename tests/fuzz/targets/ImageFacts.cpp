// The facts, orientation and thumbnail of a still image.
#include "FuzzSupport.h"

#include "platform/media/ImageFactsReader.h"

using platform::media::ImageFactsReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    // The three readers take a path, not bytes, so the input becomes one file they share, named
    // .jpg whatever format its bytes really hold.
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.jpg"));
    ImageFactsReader::facts(path);
    ImageFactsReader::exifOrientation(path);
    ImageFactsReader::thumbnail(path, 64);
    return 0;
}
