#pragma once

#include "AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <memory>

class QThread;
class QAudioSink;
class QIODevice;
class QObject;

namespace platform {

// The sound device through QAudioSink, pulling blocks on a thread of its own so that a busy main thread
// cannot starve the device.
class QtAudioOutput : public AudioOutput {
public:
    // None when the system has no output device.
    static std::unique_ptr<QtAudioOutput> forDefaultDevice(int sampleRate, int channelCount);
    ~QtAudioOutput() override;

    void start(RenderFunction render) override;
    void stop() override;
    int sampleRate() const override { return m_format.sampleRate(); }
    int channelCount() const override { return m_format.channelCount(); }

private:
    QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format);

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread; the sink and its source are its children
};

} // namespace platform
