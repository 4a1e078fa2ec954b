/*
 * Mixes a changing set of audio sources into one block of interleaved floats, either pulled by an
 * output device's callback or rendered by hand. Adding and removing edit a master list of weak
 * references under a mutex and publish it whole; each block picks up the latest published list,
 * sums its live sources, then applies gain and clipping. Every block also records its frame count
 * and the moment its end is heard, from which the playback position is worked out.
 */
#include "SVAudioMixer.h"

#include "platform/media/AudioOutput.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>

// Both values are at least 1, since the sample rate is a divisor in the time calculations.
SVAudioMixer::SVAudioMixer(int sampleRate, int channelCount)
    : m_sampleRate(std::max(1, sampleRate)), m_channelCount(std::max(1, channelCount))
{
}

SVAudioMixer::~SVAudioMixer()
{
    if (m_output)
        m_output->stop();
}

std::shared_ptr<SVAudioMixer> SVAudioMixer::shared()
{
    // Never destroyed, since sources may still be added and removed while the process winds down; its device
    // is let go with the application object, before the sound system's own state goes at exit (a sink still
    // open on the output's thread then takes the process down).
    static const auto *mixer = new std::shared_ptr<SVAudioMixer>([] {
        auto made = std::make_shared<SVAudioMixer>();
        made->setOutput(platform::AudioOutput::forDefaultDevice(made->sampleRate(), made->channelCount()));
        if (QCoreApplication::instance())
            qAddPostRoutine([] { SVAudioMixer::shared()->setOutput(nullptr); });
        return made;
    }());
    return *mixer;
}

void SVAudioMixer::addSource(const std::shared_ptr<platform::AudioSource> &source)
{
    if (!source)
        return;
    std::lock_guard lock(m_sourcesMutex);
    m_sources.push_back(source);
    m_sourcesToRender.publish(m_sources);
}

// Entries whose source has already died are swept out too, so a null pointer removes just those.
void SVAudioMixer::removeSource(const platform::AudioSource *source)
{
    std::lock_guard lock(m_sourcesMutex);
    std::erase_if(m_sources, [source](const std::weak_ptr<platform::AudioSource> &entry) {
        const auto held = entry.lock();
        return !held || held.get() == source;
    });
    m_sourcesToRender.publish(m_sources);
}

void SVAudioMixer::render(float *interleaved, int frames)
{
    using Clock = platform::AudioOutput::Clock;
    // The block is dated to end now, so sampleTime() counts it as heard at once: 480 frames at
    // 48000 Hz start 10 ms ago.
    const auto length = std::chrono::nanoseconds(int64_t(std::max(0, frames)) * 1'000'000'000 / m_sampleRate);
    render(interleaved, frames, Clock::now() - std::chrono::duration_cast<Clock::duration>(length));
}

void SVAudioMixer::render(float *interleaved, int frames, platform::AudioOutput::Clock::time_point heardAt)
{
    renderBlock(interleaved, frames, heardAt, true);
}

void SVAudioMixer::renderBlock(float *interleaved, int frames, platform::AudioOutput::Clock::time_point heardAt,
                               bool byHand)
{
    if (frames <= 0)
        return;
    std::lock_guard renderLock(m_renderMutex);
    std::fill(interleaved, interleaved + size_t(frames) * size_t(m_channelCount), 0.0f);
    m_sourcesToRender.update();
    for (const auto &entry : m_sourcesToRender.front()) {
        // The strong references keep each source alive until the whole block is mixed, even if its
        // owner drops it meanwhile.
        if (auto source = entry.lock())
            m_rendering.push_back(std::move(source));
    }
    for (const auto &source : m_rendering) {
        if (byHand)
            source->mixOffline(interleaved, frames, m_channelCount, m_sampleRate, heardAt);
        else
            source->mix(interleaved, frames, m_channelCount, m_sampleRate, heardAt);
    }
    // A source let go meanwhile goes here, on the pulling thread; it must not wait for anything then.
    m_rendering.clear();
    // Gain comes before the clamp: a sum of 1.6 at gain 0.5 leaves as 0.8, unclipped.
    const float gain = m_gain.load();
    for (size_t i = 0, n = size_t(frames) * size_t(m_channelCount); i < n; ++i)
        interleaved[i] = std::clamp(interleaved[i] * gain, -1.0f, 1.0f);
    const auto end = heardAt + std::chrono::nanoseconds(int64_t(frames) * 1'000'000'000 / m_sampleRate);
    // Stored before the frame count, while sampleTime() loads the count first, so a new count is
    // never paired with an old end time.
    m_renderedHeardAtEnd = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
    m_renderedTime += frames;
}

int64_t SVAudioMixer::sampleTime() const
{
    const int64_t rendered = m_renderedTime.load();
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(platform::AudioOutput::Clock::now().time_since_epoch())
            .count();
    const int64_t ahead = m_renderedHeardAtEnd.load() - now;
    if (ahead <= 0)
        return rendered;
    // Frames not yet heard are rounded up and subtracted: with 4800 rendered at 48000 Hz and the
    // end 25 ms ahead, 1200 are pending and the answer is 3600.
    return std::max<int64_t>(0, rendered - int64_t((ahead * m_sampleRate + 999'999'999) / 1'000'000'000));
}

void SVAudioMixer::setGain(float gain)
{
    // NaN would pass through std::clamp and spoil every sample, so non-finite values become full
    // gain.
    m_gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
}

std::vector<float> SVAudioMixer::render(int frames)
{
    std::vector<float> block(size_t(std::max(0, frames)) * size_t(m_channelCount));
    render(block.data(), frames);
    return block;
}

void SVAudioMixer::setOutput(std::unique_ptr<platform::AudioOutput> output)
{
    // The old output stops before its replacement starts; null leaves the mixer without a device.
    if (m_output)
        m_output->stop();
    m_output = std::move(output);
    if (m_output)
        m_output->start([this](float *interleaved, int frames, platform::AudioOutput::Clock::time_point heardAt) {
            renderBlock(interleaved, frames, heardAt, false);
        });
}
