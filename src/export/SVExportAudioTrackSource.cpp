/*
 * Adds one track to the mixer's buffer block by block. Each block is split into runs that are
 * contiguous in the file and share one gain, so that each run needs one read and at most one seek.
 * The movie position and the decoder position carry over between calls.
 */
#include "SVExportAudioTrackSource.h"

#include "platform/media/AudioFileDecoder.h"

SVExportAudioTrackSource::SVExportAudioTrackSource(SVExportAudioTrack track, int sampleRate, int channelCount)
    : m_track(std::move(track)), m_channelCount(channelCount)
{
    const platform::AudioFileDecoder::Format format{sampleRate, channelCount,
                                                    platform::AudioFileDecoder::SampleFormat::float32};
    m_decoder = std::make_unique<platform::AudioFileDecoder>(m_track.path, format,
                                                             platform::AudioFileDecoder::DamagedPackets::skip);
}

SVExportAudioTrackSource::~SVExportAudioTrackSource() = default;

void SVExportAudioTrackSource::mix(float *accumulator, int frames, int channelCount, int, Clock::time_point)
{
    const int channels = std::min(channelCount, m_channelCount);
    int done = 0;
    while (done < frames) {
        const int64_t position = m_position + done;
        const int64_t source = m_track.sourcePosition(position);
        if (source < 0) {
            ++done;
            continue;
        }
        // A run of samples that follow each other in the file and keep one gain.
        int run = 1;
        // A loop's wrap ends the run, because the source jumps back to sourceIn there.
        while (done + run < frames && m_track.sourcePosition(position + run) == source + run &&
               m_track.volumeAt(position + run) == m_track.volumeAt(position))
            ++run;
        // The initial -1 forces a seek before the first read; later runs that continue in the file
        // decode on without one.
        if (source != m_decoderPosition) {
            m_decoder->seek(source);
            m_decoderPosition = source;
        }
        m_buffer.assign(size_t(run) * size_t(m_channelCount), 0.0f);
        const int read = m_decoder->read(m_buffer.data(), run);
        m_decoderPosition += read;
        const float gain = m_track.volumeAt(position);
        for (int i = 0; i < read; ++i) {
            for (int c = 0; c < channels; ++c)
                accumulator[size_t(done + i) * size_t(channelCount) + size_t(c)] +=
                    gain * m_buffer[size_t(i) * size_t(m_channelCount) + size_t(c)];
        }
        // Advances by the whole run even after a short read: the unread rest adds nothing, and
        // later samples keep their place in the movie.
        done += run;
    }
    m_position += frames;
}
