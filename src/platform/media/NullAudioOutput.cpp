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
    start(std::move(render), Clock::now());
}

void NullAudioOutput::start(RenderFunction render, Clock::time_point from)
{
    stop();
    m_running = true;
    m_thread = std::thread([this, render = std::move(render), from] {
        const int frames = std::max(1, int(int64_t(m_sampleRate) * m_blockLength.count() / 1000));
        std::vector<float> block(size_t(frames) * size_t(m_channelCount));
        // Paced on the steady clock from the start, so blocks do not drift however long rendering takes.
        const auto start = std::max(from, Clock::now());
        while (m_running && Clock::now() < start)
            std::this_thread::sleep_for(std::min<Clock::duration>(start - Clock::now(), m_blockLength));
        int64_t rendered = 0;
        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(int64_t(frames) * 1'000'000'000 / m_sampleRate));
        while (m_running) {
            // Dropped as it comes: heard, as it were, at once.
            const Clock::time_point heardAt = Clock::now();
            render(block.data(), frames, heardAt);
            m_pulledUntil = (heardAt + length).time_since_epoch().count();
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
