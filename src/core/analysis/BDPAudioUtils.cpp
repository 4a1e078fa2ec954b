/*
 * Reads an audio file through the platform decoder and passes its samples on in chunks, or asks
 * the decoder for the duration alone. Opening and reading errors are caught here and become a
 * false, an empty optional or a zero, so callers see no decoder exceptions. What the handler
 * itself throws does pass through to the caller.
 */
#include "BDPAudioUtils.h"

#include "platform/foundation/LogCategories.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFileError.h"

#include <QDebug>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Frames per chunk handed to the handler.
constexpr int chunkFrames = 8192;
constexpr unsigned maxChannels = 8;

// Builds the decoder in place inside the optional, so it need not be moved. The rate is rounded to
// a whole number of hertz, 22050.4 becoming 22050. An empty result means the failure has been
// dealt with, and the caller only has to give up.
std::optional<platform::AudioFileDecoder> openDecoder(const QString &path, unsigned channelCount, double sampleRate)
{
    using platform::AudioFileDecoder;
    using platform::AudioFileError;
    try {
        return std::optional<AudioFileDecoder>(std::in_place, path,
                                               AudioFileDecoder::Format{int(std::lround(sampleRate)), int(channelCount),
                                                                        AudioFileDecoder::SampleFormat::signed16},
                                               AudioFileDecoder::DamagedPackets::skip);
    } catch (const AudioFileError &error) {
        switch (error.code()) {
        case AudioFileError::Code::cannotOpen:
            qWarning().noquote()
                << QStringLiteral("Error creating assetReader: %1").arg(QString::fromUtf8(error.what()));
            break;
        case AudioFileError::Code::noAudioTrack:
            // A file without sound fails without a word.
            break;
        case AudioFileError::Code::cannotRead:
            qWarning().noquote() << QStringLiteral("Error: Asset reader cannot start reading. Error: %1")
                                        .arg(QString::fromUtf8(error.what()));
            break;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error creating assetReader: %1").arg(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

} // namespace

bool BDPAudioUtils::decompressAsset(const QString &path, unsigned channelCount, double sampleRate,
                                    const Handler &handler)
{
    // The isfinite test is needed for NaN, which would slip through both range comparisons. Rates
    // below 1000 or above 768000 Hz are refused too, before the file is touched.
    if (channelCount == 0 || channelCount > maxChannels || !std::isfinite(sampleRate) || sampleRate < 1000.0 ||
        sampleRate > 768000.0) {
        qWarning().noquote() << QStringLiteral("Could not initialize the AVAssetReaderTrackOutput.");
        return false;
    }
    std::optional<platform::AudioFileDecoder> decoder = openDecoder(path, channelCount, sampleRate);
    if (!decoder)
        return false;
    // One buffer serves the whole file: 8192 frames of two channels take 16384 samples. Each read
    // overwrites it, so a handler that wants to keep samples must copy them.
    std::vector<int16_t> chunk(size_t(chunkFrames) * channelCount);
    unsigned long total = 0;
    for (;;) {
        int frames = 0;
        try {
            frames = decoder->read(chunk.data(), chunkFrames);
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("Reading the audio failed after %1 frames: %2")
                                        .arg(total)
                                        .arg(QString::fromUtf8(error.what()));
            return false;
        }
        if (frames <= 0)
            break;
        // Counts frames, not single samples, so the total does not depend on the channel count.
        total += static_cast<unsigned long>(frames);
        // The last chunk may be short, hence the actual frame count. Without a handler the file is
        // still decoded to its end, which tests whether it can be read.
        if (handler)
            handler(chunk.data(), size_t(frames));
    }
    platform::logMedia().debug([&] { return QStringLiteral("read %1 samples").arg(total); });
    return true;
}

double BDPAudioUtils::durationOfAsset(const QString &path)
{
    try {
        // No samples are read for this. Failures are silent here, unlike in decompressAsset.
        const platform::AudioFileDecoder decoder(
            path, platform::AudioFileDecoder::Format{0, 1, platform::AudioFileDecoder::SampleFormat::signed16});
        return decoder.duration();
    } catch (const std::exception &) {
        return 0.0;
    }
}
