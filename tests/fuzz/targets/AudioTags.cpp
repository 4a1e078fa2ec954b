// A sound file's tags and stream facts, as the audio layer's credits and the media information read them.
#include "FuzzSupport.h"

#include "platform/media/AudioMetadataReader.h"
#include "platform/media/AudioTagsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.mp3"));
    platform::media::AudioTagsReader::tags(path);
    platform::media::AudioMetadataReader::metadata(path);
    return 0;
}
