// The whole picture of a still image, as the stage, the analyses and the import decode it: from a file, at
// scales below one, from bytes held in memory, and the check that a file holds its whole picture. What is
// handed out keeps within the pixel cap, a scaled picture is its stored size scaled, and a file and the same
// bytes in memory decode alike.
#include "FuzzSupport.h"

#include "platform/media/ImageFactsReader.h"

#include <QImageReader>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using platform::media::ImageFactsReader;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "whole picture: %s\n", what);
    std::abort();
}

bool withinTheCap(const QImage &image)
{
    return !image.isNull() && int64_t(image.width()) * image.height() <= ImageFactsReader::maxPixelCount;
}

} // namespace

// No single allocation may pass 512 MB: Qt's own bound on a picture's bytes keeps a decode below it, so
// anything more is what a file's claims cost.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::boundEachAllocation(argc, argv, 512);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("picture"));

    const std::optional<QImage> whole = ImageFactsReader::image(path);
    if (whole && !withinTheCap(*whole))
        fail("a picture past the pixel cap");
    const std::optional<QImage> held = ImageFactsReader::image(bytes);
    if (held && !withinTheCap(*held))
        fail("a picture from memory past the pixel cap");
    if (whole.has_value() != held.has_value() || (whole && whole->size() != held->size()))
        fail("a file and its bytes in memory decode otherwise");

    // Scaled while decoding: each side the stored one scaled and rounded, and at least a pixel.
    QImageReader reader(path);
    const QSize stored = reader.size();
    for (const double scale : {0.5, 0.07, 1.0}) {
        const std::optional<QImage> scaled = ImageFactsReader::image(path, scale);
        if (!scaled)
            continue;
        if (!withinTheCap(*scaled))
            fail("a scaled picture past the pixel cap");
        if (scale < 1 && stored.isValid() &&
            scaled->size() != QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                    std::max(1, int(std::lround(stored.height() * scale)))))
            fail("a scaled picture of another size than the stored one scaled");
    }

    // Decoded small, with the decoder's complaints held back and its reads past the end watched.
    ImageFactsReader::holdsWholePicture(path);
    return 0;
}
