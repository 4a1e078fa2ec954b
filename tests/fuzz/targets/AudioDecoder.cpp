// The audio decoder as playback and a whole reading use it: converted to stereo float at 44.1 kHz, read
// to the end with a seek on the way.
#include "FuzzSupport.h"

#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFileError.h"

#include <vector>

using platform::AudioFileDecoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.wav"));
    for (const auto damaged : {AudioFileDecoder::DamagedPackets::skip, AudioFileDecoder::DamagedPackets::fail}) {
        try {
            AudioFileDecoder decoder(path, AudioFileDecoder::Format{44100, 2, AudioFileDecoder::SampleFormat::float32},
                                     damaged);
            std::vector<float> samples(2 * 4096);
            // A tiny file may announce hours of sound: a few seconds are enough to reach every decoder path.
            int64_t total = 0;
            for (int frames; total < 44100 * 5 && (frames = decoder.read(samples.data(), 4096)) > 0;)
                total += frames;
            decoder.seek(total / 2);
            decoder.read(samples.data(), 4096);
        } catch (const platform::AudioFileError &) {
        }
    }
    return 0;
}
