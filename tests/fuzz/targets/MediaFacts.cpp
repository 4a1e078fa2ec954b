// The media facts of a movie or sound file, read through FFmpeg as a layer's facts are.
#include "FuzzSupport.h"

#include "platform/media/AssetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    platform::media::AssetReader::facts(fuzzsupport::inputFile(data, size, QStringLiteral("input.mov")));
    return 0;
}
