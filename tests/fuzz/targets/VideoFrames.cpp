// A movie's pictures as the stage and the thumbnails take them: the frame grabber at a time, and the frame
// reader decoding in order, seeking and answering a frame at a time.
#include "FuzzSupport.h"

#include "platform/media/FrameGrabber.h"
#include "platform/media/VideoFrameReader.h"

using namespace platform::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.mov"));
    FrameGrabber::frameAt(path, 0.5, 64);
    const std::unique_ptr<VideoFrameReader> reader = VideoFrameReader::open(path, 64);
    if (!reader)
        return 0;
    // A tiny file may announce hours of pictures: a few dozen frames reach every decoder path.
    for (int frame = 0; frame < 48 && reader->readFrame(); ++frame) {
    }
    reader->seek(reader->duration() / 2);
    reader->readFrame();
    reader->frameAt(0.0);
    return 0;
}
