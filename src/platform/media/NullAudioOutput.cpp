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
    // Paced on the steady clock from the start, so blocks do not drift however long rendering takes.
    const auto start = std::max(from, Clock::now());
    m_pulledUntil = start.time_since_epoch().count();
    m_thread = std::thread([this, render = std::move(render), start] {
        const int frames = std::max(1, int(int64_t(m_sampleRate) * m_blockLength.count() / 1000));
        std::vector<float> block(size_t(frames) * size_t(m_channelCount));
        while (m_running && Clock::now() < start)
            std::this_thread::sleep_for(std::min<Clock::duration>(start - Clock::now(), m_blockLength));
        int64_t rendered = 0;
        const auto at = [&](int64_t frame) {
            return start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::nanoseconds(frame * 1'000'000'000 / m_sampleRate));
        };
        while (m_running) {
            // Dropped as it comes, and heard at its place on the device's pace: a block pulled late (a loaded
            // machine) stands for the same stretch as one on time, as the frames the sources gave it do.
            render(block.data(), frames, at(rendered));
            rendered += frames;
            m_pulledUntil = at(rendered).time_since_epoch().count();
            std::this_thread::sleep_until(at(rendered));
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
