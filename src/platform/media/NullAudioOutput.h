#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

// An output without a device: a thread pulls blocks at the pace a device would and drops them, so the
// sample clock runs headless as it does with sound.
class NullAudioOutput : public AudioOutput {
public:
    NullAudioOutput(int sampleRate, int channelCount,
                    std::chrono::milliseconds blockLength = std::chrono::milliseconds(10));
    ~NullAudioOutput() override;

    void start(RenderFunction render) override;
    // The first block is pulled, and heard, at `from` (once an output before this one has played its queue).
    void start(RenderFunction render, Clock::time_point from);
    void stop() override;
    int sampleRate() const override { return m_sampleRate; }
    int channelCount() const override { return m_channelCount; }
    // When the listener would have heard the last frame pulled so far: where the first block starts before it.
    Clock::time_point pulledUntil() const { return Clock::time_point(Clock::duration(m_pulledUntil.load())); }

private:
    int m_sampleRate;
    int m_channelCount;
    std::chrono::milliseconds m_blockLength;
    std::atomic<bool> m_running{false};
    std::atomic<Clock::rep> m_pulledUntil{0};
    std::thread m_thread;
};

} // namespace platform
