#include "QtAudioOutput.h"

#include "NullAudioOutput.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

std::unique_ptr<AudioOutput> AudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    std::unique_ptr<AudioOutput> output = QtAudioOutput::forDefaultDevice(sampleRate, channelCount);
    if (!output)
        output = std::make_unique<NullAudioOutput>(sampleRate, channelCount);
    return output;
}

namespace {

// Hands the device whatever it asks for, rendered on demand.
class RenderingDevice : public QIODevice {
public:
    RenderingDevice(AudioOutput::RenderFunction render, const QAudioFormat &format, QObject *parent)
        : QIODevice(parent), m_render(std::move(render)), m_format(format)
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int channels = m_format.channelCount();
        const int bytesPerFrame = m_format.bytesPerFrame();
        const int frames = int(maxSize / bytesPerFrame);
        if (frames <= 0)
            return 0;
        m_block.resize(size_t(frames) * size_t(channels));
        m_render(m_block.data(), frames);
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::memcpy(data, m_block.data(), m_block.size() * sizeof(float));
        } else {
            auto *out = reinterpret_cast<int16_t *>(data);
            for (size_t i = 0; i < m_block.size(); ++i)
                out[i] = int16_t(std::lrint(std::clamp(m_block[i], -1.0f, 1.0f) * 32767.0f));
        }
        return qint64(frames) * bytesPerFrame;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    AudioOutput::RenderFunction m_render;
    QAudioFormat m_format;
    std::vector<float> m_block;
};

} // namespace

std::unique_ptr<QtAudioOutput> QtAudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    std::unique_ptr<QtAudioOutput> output = forDevice(device, sampleRate, channelCount);
    if (!device.isFormatSupported(output->m_format))
        return nullptr;
    return output;
}

std::unique_ptr<QtAudioOutput> QtAudioOutput::forDevice(const QAudioDevice &device, int sampleRate, int channelCount)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channelCount);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    return std::unique_ptr<QtAudioOutput>(new QtAudioOutput(device, format));
}

QtAudioOutput::QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format)
    : m_device(device), m_format(format)
{
}

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

void QtAudioOutput::start(RenderFunction render)
{
    stop();
    {
        std::lock_guard lock(m_fallbackLock);
        m_render = render;
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("SVAudioOutput"));
    m_thread->start(QThread::TimeCriticalPriority);
    m_context = std::make_unique<ThreadContext>();
    m_context->moveToThread(m_thread.get());
    m_context->runAndWait([this, render = std::move(render)] {
        auto *sink = new QAudioSink(m_device, m_format, m_context.get());
        // About 50 ms ahead: short enough for volume changes to follow the frames.
        sink->setBufferSize(m_format.bytesForDuration(50'000));
        auto *source = new RenderingDevice(render, m_format, m_context.get());
        source->open(QIODevice::ReadOnly);
        QObject::connect(sink, &QAudioSink::stateChanged, m_context.get(), [this](QAudio::State state) {
            if (state == QAudio::StoppedState)
                deviceStopped();
        });
        sink->start(source);
        // A device that cannot be opened says so at once, and may not announce it.
        if (sink->state() == QAudio::StoppedState)
            deviceStopped();
    });
}

void QtAudioOutput::deviceStopped()
{
    std::lock_guard lock(m_fallbackLock);
    if (m_stopping || m_fallback || !m_render)
        return;
    m_fallback = std::make_unique<NullAudioOutput>(m_format.sampleRate(), m_format.channelCount());
    m_fallback->start(m_render);
}

bool QtAudioOutput::isSilentFallback() const
{
    std::lock_guard lock(m_fallbackLock);
    return m_fallback != nullptr;
}

void QtAudioOutput::stop()
{
    if (!m_thread)
        return;
    m_stopping = true;
    m_context->runAndWait([this] {
        for (QAudioSink *sink : m_context->findChildren<QAudioSink *>())
            sink->stop();
        qDeleteAll(m_context->children());
    });
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    m_thread.reset();
    std::unique_ptr<NullAudioOutput> fallback;
    {
        std::lock_guard lock(m_fallbackLock);
        fallback = std::move(m_fallback);
        m_render = nullptr;
    }
    // Joins the silent output's thread outside the lock.
    fallback.reset();
    m_stopping = false;
}

} // namespace platform
