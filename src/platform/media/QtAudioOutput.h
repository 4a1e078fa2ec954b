#pragma once

#include "AudioOutput.h"

#include "platform/foundation/ThreadContext.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QAudioSink;
class QIODevice;
class QTimer;

namespace platform {

class NullAudioOutput;

// The sound device through QAudioSink, fed on a thread of its own so that a busy main thread cannot starve
// the device. The output writes what the device has room for at every tick (the sink's push mode): a sink
// left to pull by itself may stop pulling for good once its queue is short (seen with PulseAudio), and a
// queue the output fills itself starts at once and tells how far ahead of the listener each block is.
//
// A device that stops taking sound while sound waits for it is opened again (the sample clock, which counts
// what the listener heard, stands still meanwhile). One that cannot be opened or stops on its own (unplugged,
// its server gone or restarted) is lost: a silent output of the same pace takes over, so that the clock goes
// on, and the system's default device of the moment is tried again and again until one opens, which then
// takes over from the silent output. The media log tells of each loss and each reconnection.
//
// Every output is fed from one thread that lives as long as the process: the sound system's client (Qt's
// PulseAudio engine) belongs to the thread that first opened a device, and notices a server that went away and
// connects to it again only through that thread's event loop. (It tries again three seconds after the loss,
// once: a server that is not back by then, and cannot be started on demand, is not found again.)
class QtAudioOutput : public AudioOutput {
public:
    // The device's queue: long enough for a loaded machine, which the listener hears this much late at most.
    static constexpr std::chrono::milliseconds bufferLength{100};
    static constexpr std::chrono::milliseconds feedInterval{10};
    // How long a device may take nothing while sound waits for it, before the first sound (a server may
    // wake its device first) and once it has played.
    static constexpr std::chrono::milliseconds startLimit{3000};
    static constexpr std::chrono::milliseconds stallLimit{400};
    // A device that stays stalled is opened again at most this often.
    static constexpr std::chrono::milliseconds restartSpacingLimit{5000};
    // How often a lost device is looked for again.
    static constexpr std::chrono::milliseconds reconnectInterval{250};

    // None when the system has no output device.
    static std::unique_ptr<QtAudioOutput> forDefaultDevice(int sampleRate, int channelCount);
    // On `device` (the system's default for a null one) in float samples where it takes them, else 16 bit.
    static std::unique_ptr<QtAudioOutput> forDevice(const QAudioDevice &device, int sampleRate, int channelCount);
    ~QtAudioOutput() override;

    void start(RenderFunction render) override;
    void stop() override;
    int sampleRate() const override { return m_sampleRate; }
    int channelCount() const override { return m_channelCount; }
    // Whether the silent output pulls the blocks in place of the device.
    bool isSilentFallback() const;
    // How often the device was opened again since start() after it had stopped taking sound.
    int restartCount() const { return m_restarts.load(); }
    // How often a lost device was replaced by a newly opened one since start().
    int reconnectionCount() const { return m_reconnections.load(); }

private:
    QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format);
    // On the output's thread.
    // Answers whether the device opened; one that did not is closed again.
    bool openSink();
    void closeSink();
    void tick();
    void feed();
    void restartStalledSink();
    std::chrono::milliseconds currentStallLimit() const;
    // The device failed or stopped without being asked to, or cannot be opened: the silent output takes over.
    void deviceLost();
    void reconnect();

    const int m_sampleRate;
    const int m_channelCount;
    // The output's thread alone touches these once started.
    QAudioDevice m_device;
    QAudioFormat m_format;
    ThreadContext *m_context = nullptr; // lives on the feeding thread; the sink and the timer are its children
    // Set while stop() or a restart winds the sink down, so that its own stop is not taken for a failure.
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_fallbackLock;
    RenderFunction m_render;
    std::unique_ptr<NullAudioOutput> m_fallback;
    std::atomic<int> m_restarts{0};
    std::atomic<int> m_reconnections{0};

    // The output's thread alone touches these.
    QAudioSink *m_sink = nullptr;
    QIODevice *m_sinkInput = nullptr;
    QTimer *m_timer = nullptr;
    std::vector<float> m_block;
    QByteArray m_bytes;
    // Rendered bytes the device had no room for yet: written first at the next tick.
    QByteArray m_pending;
    qint64 m_queuedAfterWrite = 0;
    bool m_hasTaken = false;
    int m_restartsSinceTaken = 0;
    Clock::time_point m_lastTaken;
    bool m_loggedRestart = false;
    bool m_lost = false;
    Clock::time_point m_nextReconnect;
};

} // namespace platform
