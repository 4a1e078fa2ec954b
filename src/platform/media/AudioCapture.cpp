/*
 * Delivers recorded sound as 48 kHz 16-bit stereo, from a system input through Qt Multimedia or as
 * timed silence. For a real input, the device list makes a capture, starting it opens a
 * QAudioSource, and each readyRead passes the new bytes through the converter to the samples
 * handler. The converter carries leftover bytes, the last frame and a fractional position from
 * block to block, so one converter must see a single unbroken stream. Stopping and failing both
 * detach the source's signals first and leave its deletion to the event loop.
 */
#include "AudioCapture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {

void AudioCapture::deliver(const int16_t *samples, qint64 frames) const
{
    // Calling an empty std::function would throw, so a capture without a handler just drops its
    // sound. Blocks too short to yield a frame are not announced.
    if (m_samples && frames > 0)
        m_samples(samples, frames);
}

void AudioCapture::reportFailure(const QString &reason) const
{
    if (m_failure)
        m_failure(reason);
}

// ---- converter ----

AudioCaptureConverter::AudioCaptureConverter(int sampleRate, int channelCount, SampleFormat format)
    : m_sampleRate(std::max(1, sampleRate)), m_channelCount(std::max(1, channelCount)), m_format(format)
{
}

// The stride by which convert() cuts its input: stereo int16 gives 4 bytes, six channels of
// float32 give 24. The constructor raises the channel count to at least 1, so the result can be
// divided by.
int AudioCaptureConverter::bytesPerFrame() const
{
    switch (m_format) {
    case SampleFormat::uint8:
        return m_channelCount;
    case SampleFormat::int16:
        return 2 * m_channelCount;
    case SampleFormat::int32:
    case SampleFormat::float32:
        return 4 * m_channelCount;
    }
    return m_channelCount;
}

// Maps a sample to a float with full scale at 1. For uint8 the middle value 128 is silence: 0
// gives -1 and 255 gives about 0.992. Float input may lie beyond full scale and is limited later,
// in convert().
float AudioCaptureConverter::sampleAt(const char *frame, int channel) const
{
    switch (m_format) {
    case SampleFormat::uint8:
        return (float(static_cast<unsigned char>(frame[channel])) - 128.0f) / 128.0f;
    case SampleFormat::int16: {
        int16_t value;
        // Copied rather than cast, because the bytes carry no promise of alignment for the sample
        // type.
        std::memcpy(&value, frame + 2 * channel, 2);
        return float(value) / 32768.0f;
    }
    case SampleFormat::int32: {
        int32_t value;
        std::memcpy(&value, frame + 4 * channel, 4);
        return float(double(value) / 2147483648.0);
    }
    case SampleFormat::float32: {
        float value;
        std::memcpy(&value, frame + 4 * channel, 4);
        // NaN would pass through the later clamp and has no defined rounding, so it becomes
        // silence, as infinity does.
        return std::isfinite(value) ? value : 0.0f;
    }
    }
    return 0.0f;
}

std::vector<int16_t> AudioCaptureConverter::convert(const char *bytes, qint64 size)
{
    std::vector<int16_t> out;
    if (size <= 0)
        return out;
    QByteArray data = m_partial;
    data.append(bytes, size);
    const int frameBytes = bytesPerFrame();
    const qint64 frames = data.size() / frameBytes;
    // With 4-byte frames, 10 bytes make 2 frames, and the last 2 bytes wait here to be put in
    // front of the next block.
    m_partial = data.mid(frames * frameBytes);
    if (frames == 0)
        return out;

    // Input frame i + 1 of the block is source frame i; source frame 0 is the last one of the block before.
    std::vector<float> source(size_t(frames + 1) * 2);
    // Slot 0 lets interpolation run from the previous block's last frame into this one. The
    // position starts at 1.0, so the zeros held before the first block are never heard.
    source[0] = m_previous[0];
    source[1] = m_previous[1];
    for (qint64 frame = 0; frame < frames; ++frame) {
        const char *at = data.constData() + frame * frameBytes;
        const float left = sampleAt(at, 0);
        const float right = m_channelCount > 1 ? sampleAt(at, 1) : left;
        source[size_t(frame + 1) * 2] = left;
        source[size_t(frame + 1) * 2 + 1] = right;
    }
    // Input frames per output frame: 44100 Hz gives 0.91875, 96000 Hz gives 2.
    const double step = double(m_sampleRate) / AudioCapture::sampleRate;
    const auto toInt16 = [](float value) {
        // The upper limit is one step below 1.0, since 1.0 * 32768 would not fit int16_t: full
        // scale becomes 32767, and -1.0 becomes -32768.
        return int16_t(std::lround(std::clamp(value, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    };
    out.reserve(size_t(double(frames) / step + 2) * 2);
    while (m_position <= double(frames)) {
        const auto index = qint64(m_position);
        const float fraction = float(m_position - double(index));
        // When the position falls exactly on the last frame there is no frame after it; the
        // fraction is 0 then, so using the same frame twice changes nothing.
        const qint64 next = std::min(index + 1, frames);
        for (int channel = 0; channel < 2; ++channel) {
            const float a = source[size_t(index) * 2 + size_t(channel)];
            const float b = source[size_t(next) * 2 + size_t(channel)];
            out.push_back(toInt16(a + (b - a) * fraction));
        }
        m_position += step;
    }
    // Moves the position to the next block's numbering, where this block's last frame is slot 0.
    // Two frames at 44100 Hz give outputs at 1.0 and 1.91875; the next, 2.8375, becomes 0.8375,
    // between that last frame and the first new one.
    m_position -= double(frames);
    m_previous[0] = source[size_t(frames) * 2];
    m_previous[1] = source[size_t(frames) * 2 + 1];
    return out;
}

// ---- silence ----

struct SilentAudioCapture::Clock {
    QTimer timer;
    QElapsedTimer elapsed;
    // Frames handed out since start().
    qint64 delivered = 0;
};

SilentAudioCapture::SilentAudioCapture() = default;

// Defined here, where Clock is complete, because the unique_ptr needs the full type to delete it.
SilentAudioCapture::~SilentAudioCapture() = default;

void SilentAudioCapture::start()
{
    if (m_clock)
        return;
    m_clock = std::make_unique<Clock>();
    m_clock->elapsed.start();
    m_clock->timer.setInterval(20);
    QObject::connect(&m_clock->timer, &QTimer::timeout, [this] {
        const qint64 due = m_clock->elapsed.nsecsElapsed() * sampleRate / 1000000000;
        // The amount comes from the elapsed time, not from counting ticks, so a late tick catches
        // up: 960 frames after 20 ms, then 1440 if the next tick comes at 50 ms.
        const qint64 frames = due - m_clock->delivered;
        if (frames <= 0)
            return;
        m_clock->delivered = due;
        const std::vector<int16_t> silence(size_t(frames) * channelCount, 0);
        deliver(silence.data(), frames);
    });
    m_clock->timer.start();
}

void SilentAudioCapture::stop()
{
    // Destroying the timer ends the ticks, and a later start() counts from zero again.
    m_clock.reset();
}

// ---- the system's inputs ----

namespace {

std::optional<AudioCaptureConverter::SampleFormat> converterFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return AudioCaptureConverter::SampleFormat::uint8;
    case QAudioFormat::Int16:
        return AudioCaptureConverter::SampleFormat::int16;
    case QAudioFormat::Int32:
        return AudioCaptureConverter::SampleFormat::int32;
    case QAudioFormat::Float:
        return AudioCaptureConverter::SampleFormat::float32;
    default:
        return std::nullopt;
    }
}

class QtAudioCapture : public AudioCapture {
public:
    explicit QtAudioCapture(const QAudioDevice &device) : m_device(device) {}
    // The unique_ptr alone would delete the source at once; stop() detaches it and defers that.
    ~QtAudioCapture() override { stop(); }

    void start() override
    {
        if (m_source)
            return;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channelCount);
        format.setSampleFormat(QAudioFormat::Int16);
        // 48 kHz 16-bit stereo is asked for first, as it needs no real conversion. Otherwise the
        // device's own format is taken and the converter bridges the difference.
        if (!m_device.isFormatSupported(format))
            format = m_device.preferredFormat();
        const auto sampleFormat = converterFormat(format.sampleFormat());
        if (!sampleFormat || format.sampleRate() <= 0 || format.channelCount() <= 0) {
            reportFailure(QStringLiteral("The input \"%1\" offers no sample format that can be recorded.")
                              .arg(m_device.description()));
            return;
        }
        // Made before the source starts, since read() ignores data while there is no converter.
        m_converter =
            std::make_unique<AudioCaptureConverter>(format.sampleRate(), format.channelCount(), *sampleFormat);
        m_source = std::make_unique<QAudioSource>(m_device, format);
        // Half a second of room, so that a busy main thread loses nothing.
        m_source->setBufferSize(format.bytesForDuration(500000));
        QObject::connect(m_source.get(), &QAudioSource::stateChanged, [this](QAudio::State state) {
            // Reaching the stopped state without an error is no failure.
            if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
                failed();
        });
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError) {
            failed();
            return;
        }
        QObject::connect(m_io, &QIODevice::readyRead, [this] { read(); });
    }

    void stop() override
    {
        // Also covers a capture that has already failed, as failed() lets go of the source.
        if (!m_source)
            return;
        // Later: stop() may be reached from inside the source's own signals.
        QAudioSource *source = m_source.release();
        // Detached before source->stop(), so that the state change this causes cannot come back as
        // a failure or a late delivery.
        QObject::disconnect(source, nullptr, nullptr, nullptr);
        if (m_io)
            QObject::disconnect(m_io, nullptr, nullptr, nullptr);
        m_io = nullptr;
        source->stop();
        source->deleteLater();
        m_converter.reset();
    }

private:
    void read()
    {
        if (!m_io || !m_converter)
            return;
        const QByteArray bytes = m_io->readAll();
        const std::vector<int16_t> frames = m_converter->convert(bytes.constData(), bytes.size());
        // The vector counts single samples: 1920 of them are 960 stereo frames.
        deliver(frames.data(), qint64(frames.size()) / channelCount);
    }

    void failed()
    {
        // Built first, because it reads the error from the source that is let go below.
        const QString reason = QStringLiteral("The input \"%1\" stopped (error %2).")
                                   .arg(m_device.description())
                                   .arg(m_source ? int(m_source->error()) : -1);
        // The source is not deleted from inside its own signal.
        if (m_source) {
            QObject::disconnect(m_source.get(), nullptr, nullptr, nullptr);
            QAudioSource *source = m_source.release();
            source->deleteLater();
        }
        m_io = nullptr;
        m_converter.reset();
        // Comes last, when everything is cleared: a handler that calls start() gets a fresh
        // source, and one that calls stop() finds nothing to do.
        reportFailure(reason);
    }

    QAudioDevice m_device;
    std::unique_ptr<QAudioSource> m_source;
    // A QPointer, since the device belongs to the source and turns null here when it is deleted.
    QPointer<QIODevice> m_io;
    std::unique_ptr<AudioCaptureConverter> m_converter;
};

class QtAudioCaptureDevices : public AudioCaptureDevices {
public:
    QtAudioCaptureDevices()
    {
        QObject::connect(&m_mediaDevices, &QMediaDevices::audioInputsChanged, [this] { announceChange(); });
    }

    std::vector<AudioCaptureDevice> devices() const override
    {
        std::vector<AudioCaptureDevice> list;
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            list.push_back({device.id(), device.description()});
        return list;
    }

    QByteArray defaultDeviceId() const override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        return device.isNull() ? QByteArray() : device.id();
    }

    std::unique_ptr<AudioCapture> open(const QByteArray &id) override
    {
        // Searches the list as it is now, so an id remembered from earlier gives null once its
        // input is gone. The capture is returned unstarted, leaving time to set its handlers.
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            if (device.id() == id)
                return std::make_unique<QtAudioCapture>(device);
        return nullptr;
    }

private:
    // Held for its change signal; the lists themselves come from static calls.
    QMediaDevices m_mediaDevices;
};

} // namespace

std::shared_ptr<AudioCaptureDevices> AudioCaptureDevices::system()
{
    // Never destroyed: its QMediaDevices must not outlive the application object at exit.
    static const auto *devices = new std::shared_ptr<AudioCaptureDevices>(std::make_shared<QtAudioCaptureDevices>());
    // Each caller gets a copy that shares the one object, so dropping it does not end the object.
    return *devices;
}

} // namespace platform
