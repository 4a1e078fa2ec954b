/*
 * Plays a decoded stereo track and marks its beats, either straight through or retimed to a set
 * tempo. decompressAssetForURL prepares the samples and a beat map with four entries per beat; the
 * output's thread then pulls sound through render, which copies from a ring of buffers that fill
 * makes frame by frame. m_lock guards the track, the position and the buffers, and fill and the
 * helpers it calls expect it to be held. News for the delegate goes through the main queue,
 * because it arises under that lock.
 */
#include "AudioController.h"

#include "BDPAudioUtils.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/media/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Beat frames far outside any track are held at this distance, so that arithmetic on them cannot overflow.
constexpr double farthestFrame = 4.0e15;

// Truncates towards zero and gives 0 for NaN or infinity. The clamp comes before the cast, since
// converting a double beyond the integer's range is undefined.
int64_t frameOfTime(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    return int64_t(std::trunc(std::clamp(seconds * AudioController::sampleRate, -farthestFrame, farthestFrame)));
}

int16_t truncatedSample(double value)
{
    return int16_t(std::trunc(std::clamp(value, -32768.0, 32767.0)));
}

} // namespace

// Entry k is steadyLevel × √(k / overlapLength), the fade-in gain; read backwards it is the
// fade-out. The squares of entries g and overlapLength − 1 − g add up to the same sum for every g,
// which holds the power level during a crossfade.
const std::array<double, AudioController::overlapLength> &AudioController::overlapTable()
{
    static const std::array<double, overlapLength> table = [] {
        std::array<double, overlapLength> made{};
        for (int k = 0; k < overlapLength; ++k)
            made[size_t(k)] = steadyLevel * std::sqrt(double(k) / overlapLength);
        return made;
    }();
    return table;
}

const std::array<double, AudioController::clickLength> &AudioController::clickEnvelopeTable()
{
    static const std::array<double, clickLength> table = [] {
        std::array<double, clickLength> made{};
        for (int k = 0; k < clickLength; ++k)
            made[size_t(k)] = double(clickLength - k) / clickLength;
        return made;
    }();
    return table;
}

std::shared_ptr<AudioController> AudioController::create(std::unique_ptr<platform::AudioOutput> output)
{
    if (!output)
        output = platform::AudioOutput::forDefaultDevice(sampleRate, channelCount);
    return std::shared_ptr<AudioController>(new AudioController(std::move(output)));
}

AudioController::AudioController(std::unique_ptr<platform::AudioOutput> output) : m_output(std::move(output))
{
    setupAQ();
}

AudioController::~AudioController()
{
    // The output's callback holds a bare this, so it has to end before the members go.
    if (m_output)
        m_output->stop();
}

void AudioController::setupAQ()
{
    std::lock_guard lock(m_lock);
    // Buffers are filled ahead of playback, so a later change of track, tempo or position is heard
    // only after the buffers already waiting have played.
    for (QueueBuffer &buffer : m_buffers) {
        fill(buffer.samples.data(), bufferBytes);
        buffer.consumed = 0;
    }
    m_front = 0;
}

std::vector<double> AudioController::chopBeatMap(const std::vector<double> &beatMap)
{
    std::vector<double> quarters;
    const size_t n = beatMap.size();
    if (n == 0)
        return quarters;
    quarters.reserve(4 * n);
    // Beats at 1, 2 and 4 s give 1, 1.25, 1.5, 1.75, then 2, 2.5, 3, 3.5, then 4, 4.5, 5, 5.5.
    // Beat b therefore sits at index 4b, which the playback code relies on.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < 4; ++k)
            quarters.push_back(beatMap[i] + k * 0.25 * (beatMap[i + 1] - beatMap[i]));
    }
    const double last = beatMap[n - 1];
    // Nothing follows the last beat, so it borrows the interval before it; a single beat gives
    // four equal times.
    const double interval = n >= 2 ? last - beatMap[n - 2] : 0.0;
    for (int k = 0; k < 4; ++k)
        quarters.push_back(last + interval * 0.25 * k);
    return quarters;
}

bool AudioController::decompressAssetForURL(const QString &path, const std::vector<double> &beatMap)
{
    std::vector<int64_t> frames;
    for (const double time : chopBeatMap(beatMap))
        frames.push_back(frameOfTime(time));

    const double duration = BDPAudioUtils::durationOfAsset(path);
    platform::logMedia().debug([&] { return QStringLiteral("Loaded asset of duration %1").arg(duration, 0, 'f', 6); });
    const auto frameCount = uint64_t(std::max<int64_t>(0, frameOfTime(duration)));
    // Only what decoding delivers is held; the frames it leaves out play as silence.
    std::vector<int16_t> audio;
    const size_t wanted = size_t(std::min<uint64_t>(frameCount, std::numeric_limits<size_t>::max() / 4)) * 2;
    BDPAudioUtils::decompressAsset(path, channelCount, sampleRate,
                                   [&audio, wanted](const int16_t *samples, size_t count) {
                                       // Sound beyond the reported duration is dropped; audio
                                       // never grows past wanted, so the subtraction cannot wrap.
                                       const size_t take = std::min(count * 2, wanted - audio.size());
                                       audio.insert(audio.end(), samples, samples + take);
                                   });

    // Decoding is over before the lock is taken, so the output's thread does not wait for it, and
    // an exception from it leaves the former track in place.
    std::lock_guard lock(m_lock);
    m_beatMap = std::move(frames);
    m_audioData = std::move(audio);
    m_audioDataFrameCount = frameCount;
    m_hasAudio = true;
    m_finishing = false;
    return true;
}

void AudioController::setBPM(double bpm)
{
    std::lock_guard lock(m_lock);
    const double interval = 60.0 / bpm;
    // 120 gives 0.5 s. Zero, negative and non-finite tempos, and ones so small that the division
    // overflows, give 0.0, which fill takes as straight playback.
    m_beatInterval = bpm > 0.0 && std::isfinite(bpm) && std::isfinite(interval) ? interval : 0.0;
}

void AudioController::jumpToBeatIndex(uint64_t index)
{
    std::lock_guard lock(m_lock);
    m_currBeat = index;
    const size_t count = m_beatMap.size();
    // With 12 entries, (12 − 1) / 4 = 2 is the last valid beat; a higher index starts from frame
    // 0. Retimed playback does not take its source from m_frameIndex and consults m_currBeat only
    // at its next change of quarter.
    m_frameIndex = count > 0 && index <= (count - 1) / 4 ? std::max<int64_t>(0, m_beatMap[size_t(4 * index)]) : 0;
}

void AudioController::play()
{
    if (!m_output || m_playing)
        return;
    m_playing = true;
    m_output->start([this](float *interleaved, int frames, platform::AudioOutput::Clock::time_point) {
        render(interleaved, frames);
    });
}

void AudioController::stop()
{
    // Stopping comes before locking: it waits for the output's thread, which may itself be waiting
    // for m_lock in render.
    if (m_output) {
        // Returns once the output no longer pulls, so nothing below races with its thread.
        m_output->stop();
        m_output.reset();
    }
    m_playing = false;
    std::lock_guard lock(m_lock);
    std::vector<int16_t>().swap(m_audioData);
    std::vector<int64_t>().swap(m_beatMap);
    m_hasAudio = false;
    m_frameIndex = 0;
    m_audioDataFrameCount = 0;
    m_currBeat = 0;
    m_currSubdiv = 0;
    m_trackSampleStartInPrevSubdiv = 0;
    m_trackSampleOffsetInPrevSubdiv = 0;
    m_trackSampleStartInSubdiv = 0;
    m_trackSampleOffsetInSubdiv = 0;
}

void AudioController::setDelegate(std::weak_ptr<AudioControllerDelegate> delegate)
{
    std::lock_guard lock(m_lock);
    m_delegate = std::move(delegate);
}

std::weak_ptr<AudioControllerDelegate> AudioController::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate;
}

bool AudioController::hasPlaybackClicks() const
{
    std::lock_guard lock(m_lock);
    return m_playbackClicks;
}

void AudioController::setPlaybackClicks(bool playbackClicks)
{
    std::lock_guard lock(m_lock);
    m_playbackClicks = playbackClicks;
}

uint64_t AudioController::currentBeat() const
{
    std::lock_guard lock(m_lock);
    return m_currBeat;
}

int64_t AudioController::frameIndex() const
{
    std::lock_guard lock(m_lock);
    return m_frameIndex;
}

double AudioController::beatInterval() const
{
    std::lock_guard lock(m_lock);
    return m_beatInterval;
}

std::vector<int64_t> AudioController::beatMapFrames() const
{
    std::lock_guard lock(m_lock);
    return m_beatMap;
}

uint64_t AudioController::audioDataFrameCount() const
{
    std::lock_guard lock(m_lock);
    return m_audioDataFrameCount;
}

bool AudioController::isStopped() const
{
    return !m_output;
}

void AudioController::render(float *interleaved, int frames)
{
    const int outputChannels = m_output ? m_output->channelCount() : channelCount;
    std::lock_guard lock(m_lock);
    while (frames > 0) {
        QueueBuffer &buffer = m_buffers[m_front];
        const int take = std::min(frames, bufferFrames - buffer.consumed);
        const int16_t *samples = buffer.samples.data() + size_t(buffer.consumed) * channelCount;
        for (int f = 0; f < take; ++f) {
            for (int c = 0; c < outputChannels; ++c) {
                // Mono gets the mean of both channels, summed as int so that it cannot overflow;
                // channels past the second are silent.
                const int16_t value = outputChannels == 1 ? int16_t((samples[2 * f] + samples[2 * f + 1]) / 2)
                                      : c < channelCount  ? samples[2 * f + c]
                                                          : int16_t(0);
                *interleaved++ = float(value) / 32768.0f;
            }
        }
        buffer.consumed += take;
        frames -= take;
        if (buffer.consumed == bufferFrames) {
            // Handed back: filled again and queued behind the others.
            fill(buffer.samples.data(), bufferBytes);
            buffer.consumed = 0;
            m_front = (m_front + 1) % m_buffers.size();
        }
    }
}

void AudioController::callback(int16_t *data, size_t byteSize)
{
    std::lock_guard lock(m_lock);
    fill(data, byteSize);
}

int16_t AudioController::sampleAt(int64_t frame, int channel) const
{
    // Decoding may deliver fewer frames than the duration promised, so the test is against the
    // samples held, not m_audioDataFrameCount.
    if (frame < 0 || uint64_t(frame) >= m_audioData.size() / channelCount)
        return 0;
    return m_audioData[size_t(frame) * channelCount + size_t(channel)];
}

void AudioController::fill(int16_t *data, size_t byteSize)
{
    // Cleared first, so that a return or break further down leaves silence.
    std::memset(data, 0, byteSize);
    if (!m_hasAudio)
        return;
    const size_t frames = byteSize / 4;
    bool usedUp = false;
    for (size_t f = 0; f < frames; ++f) {
        int16_t *frame = data + 2 * f;
        if (m_beatInterval == 0.0) {
            straightFrame(frame);
        } else if (!retimedFrame(frame)) {
            usedUp = true;
            break;
        }
    }
    // The position is checked once per buffer; in straight playback the frames past the track's
    // end already carry no track sound, through sampleAt.
    if (usedUp || (m_frameIndex >= 0 && uint64_t(m_frameIndex) > m_audioDataFrameCount))
        playbackDidFinish();
}

void AudioController::straightFrame(int16_t *frame)
{
    frame[0] = sampleAt(m_frameIndex, 0);
    frame[1] = sampleAt(m_frameIndex, 1);
    const size_t count = m_beatMap.size();
    // Here m_currBeat is the next beat to come. The comparison is strict: a beat at frame 1000 is
    // noticed at frame 1001. At most one beat is passed per frame.
    if (count > 0 && m_currBeat <= (count - 1) / 4 && m_beatMap[size_t(4 * m_currBeat)] < m_frameIndex) {
        m_isInClick = true;
        m_clickStart = m_frameIndex;
        ++m_currBeat;
        beatDidChange();
    }
    // The last beat's click sounds as long as any other, though no beat remains after it.
    if (m_playbackClicks && m_isInClick)
        applyClick(frame);
    ++m_frameIndex;
}

// Changes the tempo without changing the pitch: samples are played at their own rate, but each
// quarter of a beat starts at its own map entry. At 0.5 s per beat a quarter lasts 0.125 s; of a
// 0.15 s source quarter the last 0.025 s is skipped, while a 0.1 s one runs on 0.025 s into the
// next, which then starts from its beginning. False means the map has no entry for the quarter
// reached.
bool AudioController::retimedFrame(int16_t *frame)
{
    const auto quarter = uint64_t(std::min(3.0, std::trunc(m_phasor * 4.0)));
    if (quarter == m_currSubdiv && m_trackSampleOffsetInSubdiv >= overlapLength) {
        const int64_t source = m_trackSampleStartInSubdiv + m_trackSampleOffsetInSubdiv;
        for (int c = 0; c < channelCount; ++c)
            frame[c] = truncatedSample(steadyLevel * sampleAt(source, c));
        ++m_trackSampleOffsetInSubdiv;
    } else {
        if (quarter != m_currSubdiv) {
            m_currSubdiv = quarter;
            if (quarter == 0) {
                m_isInClick = true;
                m_clickStart = m_frameIndex;
                ++m_currBeat;
                beatDidChange();
            }
            const size_t count = m_beatMap.size();
            // The entry of this quarter: 4 × beat + quarter, reckoned so that a far beat cannot overflow.
            if (m_currBeat > count / 4 || 4 * m_currBeat + quarter >= count)
                return false;
            m_trackSampleStartInPrevSubdiv = m_trackSampleStartInSubdiv;
            m_trackSampleOffsetInPrevSubdiv = m_trackSampleOffsetInSubdiv;
            m_trackSampleOffsetInSubdiv = 0;
            m_trackSampleStartInSubdiv = m_beatMap[size_t(4 * m_currBeat + quarter)];
        }
        // Constant power across the join of the two segments.
        const auto &overlap = overlapTable();
        const int64_t g = m_trackSampleOffsetInSubdiv;
        const int64_t previous = m_trackSampleStartInPrevSubdiv + m_trackSampleOffsetInPrevSubdiv;
        const int64_t current = m_trackSampleStartInSubdiv + g;
        for (int c = 0; c < channelCount; ++c)
            frame[c] = truncatedSample(sampleAt(previous, c) * overlap[size_t(overlapLength - 1 - g)] +
                                       sampleAt(current, c) * overlap[size_t(g)]);
        ++m_trackSampleOffsetInPrevSubdiv;
        ++m_trackSampleOffsetInSubdiv;
    }
    if (m_playbackClicks && m_isInClick)
        applyClick(frame);
    // The phasor is the position within the beat, from 0 up to 1. Keeping the fraction when it
    // wraps stops rounding to whole frames from building up into drift.
    m_phasor += (1.0 / m_beatInterval) / sampleRate;
    if (m_phasor >= 1.0)
        m_phasor -= std::floor(m_phasor);
    ++m_frameIndex;
    return true;
}

void AudioController::applyClick(int16_t *frame)
{
    const int64_t d = m_frameIndex - m_clickStart;
    // A negative distance arises when the position was moved back after the click began; either
    // way the click is over.
    if (d < 0 || d >= clickLength) {
        m_isInClick = false;
        return;
    }
    const double r = std::generate_canonical<double, 32>(m_noise);
    // r lies in [0, 1), so the noise stays between 0 and 32000, and it replaces the track's sound
    // rather than adding to it.
    const int16_t value = truncatedSample(r * clickEnvelopeTable()[size_t(d)] * 32000.0);
    frame[0] = value;
    frame[1] = value;
}

void AudioController::beatDidChange()
{
    const uint64_t index = m_currBeat;
    platform::DispatchQueue::main().async([weak = weak_from_this(), index] {
        const std::shared_ptr<AudioController> self = weak.lock();
        if (!self)
            return;
        if (const std::shared_ptr<AudioControllerDelegate> delegate = self->delegate().lock())
            delegate->playbackHitBeatIndex(index);
    });
}

void AudioController::playbackDidFinish()
{
    // Once: the output may hand back buffers until the main queue has stopped it.
    if (m_finishing)
        return;
    // Stays set until another track is loaded; with m_hasAudio cleared, fill gives silence
    // meanwhile.
    m_finishing = true;
    m_hasAudio = false;
    // Stopping waits for the output's thread, which is the one calling here: the main queue does it.
    platform::DispatchQueue::main().async([weak = weak_from_this()] {
        const std::shared_ptr<AudioController> self = weak.lock();
        if (!self)
            return;
        self->stop();
        // stop keeps the delegate, so it can still be told; by then the output is gone.
        if (const std::shared_ptr<AudioControllerDelegate> delegate = self->delegate().lock())
            delegate->playbackDidFinish();
    });
}
