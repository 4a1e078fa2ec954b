#include "SVAudioMixer.h"

#include "platform/media/AudioOutput.h"

#include <algorithm>
#include <cmath>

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
    // Never destroyed: its output thread may still pull while the process winds down.
    static const auto *mixer = new std::shared_ptr<SVAudioMixer>([] {
        auto made = std::make_shared<SVAudioMixer>();
        made->setOutput(platform::AudioOutput::forDefaultDevice(made->sampleRate(), made->channelCount()));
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
}

void SVAudioMixer::removeSource(const platform::AudioSource *source)
{
    std::lock_guard lock(m_sourcesMutex);
    std::erase_if(m_sources, [source](const std::weak_ptr<platform::AudioSource> &entry) {
        const auto held = entry.lock();
        return !held || held.get() == source;
    });
}

void SVAudioMixer::render(float *interleaved, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard renderLock(m_renderMutex);
    std::fill(interleaved, interleaved + size_t(frames) * size_t(m_channelCount), 0.0f);
    std::vector<std::shared_ptr<platform::AudioSource>> sources;
    {
        std::lock_guard lock(m_sourcesMutex);
        sources.reserve(m_sources.size());
        for (const auto &entry : m_sources) {
            if (auto source = entry.lock())
                sources.push_back(std::move(source));
        }
    }
    for (const auto &source : sources)
        source->mix(interleaved, frames, m_channelCount, m_sampleRate);
    const float gain = m_gain.load();
    for (size_t i = 0, n = size_t(frames) * size_t(m_channelCount); i < n; ++i)
        interleaved[i] = std::clamp(interleaved[i] * gain, -1.0f, 1.0f);
    m_sampleTime += frames;
}

void SVAudioMixer::setGain(float gain)
{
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
    if (m_output)
        m_output->stop();
    m_output = std::move(output);
    if (m_output)
        m_output->start([this](float *interleaved, int frames) { render(interleaved, frames); });
}
