#include "AudioFilePlayer.h"

#include "AudioFileError.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioFilePlayer::AudioFilePlayer(std::unique_ptr<AudioFileDecoder> decoder)
    : m_decoder(std::move(decoder)), m_sampleRate(m_decoder->format().sampleRate)
{
}

void AudioFilePlayer::setEvents(Events events)
{
    std::lock_guard lock(m_mutex);
    m_events = std::move(events);
}

double AudioFilePlayer::duration() const
{
    std::lock_guard lock(m_mutex);
    return m_decoder->duration();
}

int64_t AudioFilePlayer::frameAt(double seconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 0;
    return std::llround(std::min(seconds, 1e9) * m_sampleRate);
}

void AudioFilePlayer::setStartTime(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_startFrame = frameAt(seconds);
}

void AudioFilePlayer::setEndTime(std::optional<double> seconds)
{
    std::lock_guard lock(m_mutex);
    m_endFrame = seconds ? std::optional<int64_t>(frameAt(*seconds)) : std::nullopt;
}

void AudioFilePlayer::setLoops(bool loops)
{
    std::lock_guard lock(m_mutex);
    m_loops = loops;
}

void AudioFilePlayer::play()
{
    std::lock_guard lock(m_mutex);
    // Gain glides only while sound runs on; a start begins at the gain set.
    if (!m_playing)
        m_appliedGain = m_gain;
    m_playing = true;
}

void AudioFilePlayer::pause()
{
    std::lock_guard lock(m_mutex);
    m_playing = false;
}

bool AudioFilePlayer::isPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void AudioFilePlayer::seek(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_pendingSeek = frameAt(seconds);
    m_playedSinceLoop = true;
}

double AudioFilePlayer::currentTime() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<double>(m_pendingSeek.value_or(m_position)) / m_sampleRate;
}

void AudioFilePlayer::setGain(float gain)
{
    std::lock_guard lock(m_mutex);
    m_gain = std::isfinite(gain) && gain > 0.0f ? gain : 0.0f;
    if (!m_playing)
        m_appliedGain = m_gain;
}

float AudioFilePlayer::gain() const
{
    std::lock_guard lock(m_mutex);
    return m_gain;
}

void AudioFilePlayer::setBoundaryTimes(std::vector<double> seconds)
{
    std::lock_guard lock(m_mutex);
    m_boundaryFrames.clear();
    for (const double time : seconds)
        m_boundaryFrames.push_back(frameAt(time));
    m_boundaryTimes = std::move(seconds);
}

void AudioFilePlayer::setPeriodicInterval(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_periodFrames = seconds > 0.0 && std::isfinite(seconds) ? std::max<int64_t>(1, frameAt(seconds)) : 0;
    m_sincePeriod = 0;
}

bool AudioFilePlayer::handleEnd()
{
    const bool emptyRange = m_endFrame && *m_endFrame <= m_startFrame;
    if (m_loops && !emptyRange && m_playedSinceLoop) {
        m_playedSinceLoop = false;
        m_position = m_startFrame;
        m_decoder->seek(m_position);
        if (m_events.loopedAround)
            m_events.loopedAround();
        return true;
    }
    m_playing = false;
    if (m_loops) {
        if (m_events.loopFailed)
            m_events.loopFailed();
    } else if (m_events.reachedEnd) {
        m_events.reachedEnd();
    }
    return false;
}

void AudioFilePlayer::mix(float *accumulator, int frames, int channelCount, int sampleRate)
{
    std::lock_guard lock(m_mutex);
    if (!m_playing || frames <= 0 || channelCount != m_decoder->format().channelCount || sampleRate != m_sampleRate)
        return;
    const float startGain = m_appliedGain;
    const float gainStep = (m_gain - startGain) / static_cast<float>(frames);
    m_scratch.resize(size_t(frames) * size_t(channelCount));
    int done = 0;
    while (done < frames && m_playing) {
        if (m_pendingSeek) {
            m_position = *m_pendingSeek;
            m_pendingSeek.reset();
            m_decoder->seek(m_position);
        }
        int wanted = frames - done;
        if (m_endFrame) {
            if (m_position >= *m_endFrame) {
                handleEnd();
                continue;
            }
            wanted = int(std::min<int64_t>(wanted, *m_endFrame - m_position));
        }
        int got = 0;
        try {
            got = m_decoder->read(m_scratch.data(), wanted);
        } catch (const AudioFileError &error) {
            m_playing = false;
            if (m_events.failed)
                m_events.failed(QString::fromStdString(error.what()));
            break;
        }
        if (got == 0) {
            handleEnd();
            continue;
        }
        m_playedSinceLoop = true;
        float *out = accumulator + size_t(done) * size_t(channelCount);
        for (int frame = 0; frame < got; ++frame) {
            const float gain = startGain + gainStep * static_cast<float>(done + frame);
            for (int channel = 0; channel < channelCount; ++channel) {
                const size_t i = size_t(frame) * size_t(channelCount) + size_t(channel);
                out[i] += m_scratch[i] * gain;
            }
        }
        const int64_t from = m_position;
        m_position += got;
        for (size_t i = 0; i < m_boundaryFrames.size(); ++i) {
            if (m_boundaryFrames[i] >= from && m_boundaryFrames[i] < m_position && m_events.crossedBoundary)
                m_events.crossedBoundary(m_boundaryTimes[i]);
        }
        if (m_periodFrames > 0) {
            m_sincePeriod += got;
            while (m_sincePeriod >= m_periodFrames) {
                m_sincePeriod -= m_periodFrames;
                if (m_events.periodicTick)
                    m_events.periodicTick();
            }
        }
        done += got;
    }
    m_appliedGain = m_gain;
}

} // namespace platform
