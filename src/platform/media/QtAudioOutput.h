#pragma once

#include "AudioOutput.h"

#include "platform/foundation/ThreadContext.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <atomic>
#include <memory>
#include <mutex>

class QThread;
class QAudioSink;
class QIODevice;
class QObject;

namespace platform {

class NullAudioOutput;

// The sound device through QAudioSink, pulling blocks on a thread of its own so that a busy main thread
// cannot starve the device. When the device cannot be opened, or stops on its own (unplugged, its server
// gone), a silent output of the same pace takes over, so that the sample clock never stops.
class QtAudioOutput : public AudioOutput {
public:
    // None when the system has no output device.
    static std::unique_ptr<QtAudioOutput> forDefaultDevice(int sampleRate, int channelCount);
    // On `device` (the system's default for a null one) in float samples where it takes them, else 16 bit.
    static std::unique_ptr<QtAudioOutput> forDevice(const QAudioDevice &device, int sampleRate, int channelCount);
    ~QtAudioOutput() override;

    void start(RenderFunction render) override;
    void stop() override;
    int sampleRate() const override { return m_format.sampleRate(); }
    int channelCount() const override { return m_format.channelCount(); }
    // Whether the silent output pulls the blocks in place of the device.
    bool isSilentFallback() const;

private:
    QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format);
    // From the output's thread: the device failed or stopped without being asked to.
    void deviceStopped();

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<ThreadContext> m_context; // lives on m_thread; the sink and its source are its children
    // Set while stop() winds the sink down, so that its own stop is not taken for a failure.
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_fallbackLock;
    RenderFunction m_render;
    std::unique_ptr<NullAudioOutput> m_fallback;
};

} // namespace platform
