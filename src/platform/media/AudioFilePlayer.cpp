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
    if (!m_playing) {
        m_appliedGain = m_gain;
        m_mixedSinceMove = 0;
        m_alignmentsOff = 0;
    }
    m_playing = true;
}

void AudioFilePlayer::playAt(double seconds, HeardAt heardAt)
{
    std::lock_guard lock(m_mutex);
    if (m_playing && !m_startAt)
        return;
    if (!m_playing)
        m_appliedGain = m_gain;
    m_pendingSeek = frameAt(seconds);
    m_playedSinceLoop = true;
    m_mixedSinceMove = 0;
    m_alignmentsOff = 0;
    m_alignment.reset();
    m_heard.clear();
    m_startAt = heardAt;
    m_playing = true;
}

void AudioFilePlayer::pause()
{
    std::lock_guard lock(m_mutex);
    m_playing = false;
    m_startAt.reset();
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
    m_mixedSinceMove = 0;
    m_alignmentsOff = 0;
    // A playing player sounds from the new position at once.
    m_startAt.reset();
    // What was mixed before is no longer where the player stands.
    m_heard.clear();
}

double AudioFilePlayer::currentTime() const
{
    std::lock_guard lock(m_mutex);
    if (m_pendingSeek)
        return static_cast<double>(*m_pendingSeek) / m_sampleRate;
    const HeardAt now = Clock::now();
    const HeardBlock *heard = nullptr;
    for (const HeardBlock &block : m_heard) {
        if (block.heardAt > now)
            break;
        heard = &block;
    }
    if (!heard) {
        // Nothing mixed has reached the listener yet: the position where this stretch of playback began.
        return static_cast<double>(m_heard.empty() ? m_position : m_heard.front().from) / m_sampleRate;
    }
    const auto elapsed = std::chrono::duration<double>(now - heard->heardAt).count() * m_sampleRate;
    if (elapsed >= heard->frames)
        return static_cast<double>(heard->to) / m_sampleRate;
    // A block that looped or moved on its way is heard at its start until it is heard whole.
    const bool straight = heard->to - heard->from == heard->frames;
    return static_cast<double>(straight ? heard->from + int64_t(elapsed) : heard->from) / m_sampleRate;
}

void AudioFilePlayer::align(double seconds, HeardAt heardAt)
{
    if (!std::isfinite(seconds))
        return;
    std::lock_guard lock(m_mutex);
    // A start still to come is already placed where it is to be heard.
    if (m_startAt)
        return;
    m_alignment = Alignment{frameAt(seconds), heardAt};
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

AudioFilePlayer::HeardAt AudioFilePlayer::heardAtFrame(HeardAt blockHeardAt, int frame) const
{
    return blockHeardAt + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::nanoseconds(int64_t(frame) * 1'000'000'000 / m_sampleRate));
}

bool AudioFilePlayer::handleEnd(HeardAt heardAt)
{
    const bool emptyRange = m_endFrame && *m_endFrame <= m_startFrame;
    if (m_loops && !emptyRange && m_playedSinceLoop) {
        m_playedSinceLoop = false;
        m_position = m_startFrame;
        m_decoder->seek(m_position);
        if (m_events.loopedAround)
            m_events.loopedAround(heardAt);
        return true;
    }
    m_playing = false;
    if (m_loops) {
        if (m_events.loopFailed)
            m_events.loopFailed(heardAt);
    } else if (m_events.reachedEnd) {
        m_events.reachedEnd(heardAt);
    }
    return false;
}

void AudioFilePlayer::applyAlignment(HeardAt heardAt)
{
    if (!m_alignment)
        return;
    const Alignment alignment = *m_alignment;
    m_alignment.reset();
    const double offset = std::chrono::duration<double>(heardAt - alignment.heardAt).count();
    // A clock other than the steady one (an engine stepped by hand) says nothing about the device's queue.
    if (!(std::abs(offset) < 2.0))
        return;
    int64_t expected = alignment.frame + std::llround(offset * m_sampleRate);
    const int64_t end = m_endFrame.value_or(std::llround(m_decoder->duration() * m_sampleRate));
    const int64_t length = end - m_startFrame;
    int64_t away = expected - m_position;
    if (m_loops && length > 0) {
        expected = m_startFrame + ((expected - m_startFrame) % length + length) % length;
        away = ((expected - m_position) % length + length) % length;
        if (away > length / 2)
            away -= length;
    }
    if (expected < m_startFrame || expected >= end)
        return;
    const bool settled = m_mixedSinceMove >= std::llround(settlingTime * m_sampleRate);
    if (std::abs(away) <= std::llround((settled ? inStepTolerance : alignmentTolerance) * m_sampleRate)) {
        m_alignmentsOff = 0;
        return;
    }
    if (settled && ++m_alignmentsOff < alignmentsToMove)
        return;
    m_alignmentsOff = 0;
    m_position = expected;
    m_decoder->seek(m_position);
    m_playedSinceLoop = true;
}

void AudioFilePlayer::mix(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt)
{
    std::lock_guard lock(m_mutex);
    if (!m_playing || frames <= 0 || channelCount != m_decoder->format().channelCount || sampleRate != m_sampleRate)
        return;
    if (m_startAt) {
        // Silent up to the start's frame; a start already past sounds at once.
        const int64_t wait = std::llround(std::chrono::duration<double>(*m_startAt - heardAt).count() * m_sampleRate);
        if (wait >= frames)
            return;
        m_startAt.reset();
        if (wait > 0) {
            accumulator += size_t(wait) * size_t(channelCount);
            frames -= int(wait);
            heardAt = heardAtFrame(heardAt, int(wait));
        }
    }
    if (m_pendingSeek) {
        m_position = *m_pendingSeek;
        m_pendingSeek.reset();
        m_decoder->seek(m_position);
    }
    applyAlignment(heardAt);
    m_mixedSinceMove += frames;
    const int64_t blockStart = m_position;
    const float startGain = m_appliedGain;
    const float gainStep = (m_gain - startGain) / static_cast<float>(frames);
    m_scratch.resize(size_t(frames) * size_t(channelCount));
    int done = 0;
    while (done < frames && m_playing) {
        int wanted = frames - done;
        if (m_endFrame) {
            if (m_position >= *m_endFrame) {
                handleEnd(heardAtFrame(heardAt, done));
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
            handleEnd(heardAtFrame(heardAt, done));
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
                m_events.crossedBoundary(m_boundaryTimes[i],
                                         heardAtFrame(heardAt, done + int(m_boundaryFrames[i] - from)));
        }
        if (m_periodFrames > 0) {
            m_sincePeriod += got;
            while (m_sincePeriod >= m_periodFrames) {
                m_sincePeriod -= m_periodFrames;
                if (m_events.periodicTick)
                    m_events.periodicTick(heardAtFrame(heardAt, done + got - int(m_sincePeriod)));
            }
        }
        done += got;
    }
    m_appliedGain = m_gain;
    m_heard.push_back(HeardBlock{heardAt, blockStart, m_position, done});
    // Blocks before the one heard now are of no more use; a device that never plays keeps a bounded list.
    const HeardAt now = Clock::now();
    while (m_heard.size() > 1 && (m_heard[1].heardAt <= now || m_heard.size() > 256))
        m_heard.pop_front();
}

} // namespace platform
