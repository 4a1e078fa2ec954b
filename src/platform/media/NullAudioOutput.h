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
    void stop() override;
    int sampleRate() const override { return m_sampleRate; }
    int channelCount() const override { return m_channelCount; }

private:
    int m_sampleRate;
    int m_channelCount;
    std::chrono::milliseconds m_blockLength;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace platform
