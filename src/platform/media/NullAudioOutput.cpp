#include "NullAudioOutput.h"

#include <algorithm>
#include <vector>

namespace platform {

NullAudioOutput::NullAudioOutput(int sampleRate, int channelCount, std::chrono::milliseconds blockLength)
    : m_sampleRate(sampleRate), m_channelCount(channelCount), m_blockLength(blockLength)
{
}

NullAudioOutput::~NullAudioOutput()
{
    stop();
}

void NullAudioOutput::start(RenderFunction render)
{
    stop();
    m_running = true;
    m_thread = std::thread([this, render = std::move(render)] {
        const int frames = std::max(1, int(int64_t(m_sampleRate) * m_blockLength.count() / 1000));
        std::vector<float> block(size_t(frames) * size_t(m_channelCount));
        // Paced on the steady clock from the start, so blocks do not drift however long rendering takes.
        const auto start = std::chrono::steady_clock::now();
        int64_t rendered = 0;
        while (m_running) {
            // Dropped as it comes: heard, as it were, at once.
            render(block.data(), frames, Clock::now());
            rendered += frames;
            std::this_thread::sleep_until(start + std::chrono::microseconds(rendered * 1'000'000 / m_sampleRate));
        }
    });
}

void NullAudioOutput::stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
