#pragma once

#include "platform/foundation/Subject.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One sound input as the system lists it.
struct AudioCaptureDevice {
    QByteArray id;
    QString name;
    bool operator==(const AudioCaptureDevice &) const = default;
};

// A running capture of one input, its sound handed on as interleaved signed 16-bit stereo frames at
// 48 kHz whatever the device delivers. The handlers run on the thread that started it (the main thread);
// a failure (the device gone, its server stopped) ends the capture and is reported once.
class AudioCapture {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;
    using SamplesHandler = std::function<void(const int16_t *samples, qint64 frames)>;
    using FailureHandler = std::function<void(const QString &reason)>;

    virtual ~AudioCapture() = default;
    void setSamplesHandler(SamplesHandler handler) { m_samples = std::move(handler); }
    void setFailureHandler(FailureHandler handler) { m_failure = std::move(handler); }
    virtual void start() = 0;
    // Nothing is delivered or reported after it returns.
    virtual void stop() = 0;

protected:
    void deliver(const int16_t *samples, qint64 frames) const;
    void reportFailure(const QString &reason) const;

private:
    SamplesHandler m_samples;
    FailureHandler m_failure;
};

// The sound inputs of the machine and the way to open one. Main thread only.
class AudioCaptureDevices {
public:
    virtual ~AudioCaptureDevices() = default;
    virtual std::vector<AudioCaptureDevice> devices() const = 0;
    // The system's default input; empty when there is none.
    virtual QByteArray defaultDeviceId() const = 0;
    // None for a device that is not listed.
    virtual std::unique_ptr<AudioCapture> open(const QByteArray &id) = 0;
    // After every change of the list.
    Publisher<> &devicesDidChange() { return m_devicesDidChange; }

    // The system's inputs through Qt Multimedia, made on first use.
    static std::shared_ptr<AudioCaptureDevices> system();

protected:
    void announceChange() const { m_devicesDidChange.send(); }

private:
    Subject<> m_devicesDidChange;
};

// Silence at the pace of a device, paced by the main thread's clock: the input to record from when the
// user chooses none.
class SilentAudioCapture : public AudioCapture {
public:
    SilentAudioCapture();
    ~SilentAudioCapture() override;
    void start() override;
    void stop() override;

private:
    struct Clock;
    std::unique_ptr<Clock> m_clock;
};

// Turns a device's frames into 48 kHz 16-bit stereo: the first two channels (a mono input on both), the
// rate changed by linear interpolation that carries across blocks.
class AudioCaptureConverter {
public:
    enum class SampleFormat { uint8, int16, int32, float32 };
    AudioCaptureConverter(int sampleRate, int channelCount, SampleFormat format);

    // Bytes of whole frames; a partial frame at the end waits for the next block.
    std::vector<int16_t> convert(const char *bytes, qint64 size);
    int bytesPerFrame() const;

private:
    float sampleAt(const char *frame, int channel) const;

    int m_sampleRate;
    int m_channelCount;
    SampleFormat m_format;
    QByteArray m_partial;
    // The last frame of the previous block, and where the next output frame falls, in input frames after it.
    float m_previous[2] = {0.0f, 0.0f};
    double m_position = 1.0;
};

} // namespace platform
