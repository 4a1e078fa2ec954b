/*
 * Plays rendered audio on the default device through a sink that pulls its data. start() creates a
 * thread, then builds the sink and a device object on it; the sink asks that object for bytes,
 * which it gets by calling the render function. stop() takes these down in reverse order and is
 * also run by start() and the destructor, so at most one thread exists at a time. Both wait for
 * the audio thread to finish their work, so neither may be called from the render function, which
 * would wait for itself.
 */
#include "QtAudioOutput.h"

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

namespace {

// Hands the device whatever it asks for, rendered on demand.
class RenderingDevice : public QIODevice {
public:
    RenderingDevice(AudioOutput::RenderFunction render, const QAudioFormat &format, QObject *parent)
        : QIODevice(parent), m_render(std::move(render)), m_format(format)
    {
    }

    bool isSequential() const override { return true; }
    // The data is made on request and has no end, so a constant large amount is reported.
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int channels = m_format.channelCount();
        const int bytesPerFrame = m_format.bytesPerFrame();
        // Only whole frames are delivered: with stereo float, 8 bytes a frame, a request for 1001
        // bytes gives 125 frames and returns 1000.
        const int frames = int(maxSize / bytesPerFrame);
        if (frames <= 0)
            return 0;
        // The renderer writes interleaved floats here whatever the device format; the block is a
        // member so that its memory is reused between calls.
        m_block.resize(size_t(frames) * size_t(channels));
        m_render(m_block.data(), frames);
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::memcpy(data, m_block.data(), m_block.size() * sizeof(float));
        } else {
            auto *out = reinterpret_cast<int16_t *>(data);
            // Clamping comes before scaling because a sample of 1.5 would not fit into 16 bits; it
            // becomes 32767, and -1.0 becomes -32767.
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
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channelCount);
    format.setSampleFormat(QAudioFormat::Float);
    // Float needs no conversion and is tried first; a device that takes neither format at this
    // rate and channel count gives no output.
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return nullptr;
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
    // A second start replaces the running output, whose thread must be gone before the members are
    // overwritten.
    stop();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("SVAudioOutput"));
    m_thread->start(QThread::TimeCriticalPriority);
    m_context = std::make_unique<QObject>();
    // Moving the context makes the calls queued to it run on the new thread, where the sink and
    // source are then created as its children.
    m_context->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, render = std::move(render)] {
            auto *sink = new QAudioSink(m_device, m_format, m_context.get());
            // About 50 ms ahead: short enough for volume changes to follow the frames.
            sink->setBufferSize(m_format.bytesForDuration(50'000));
            auto *source = new RenderingDevice(render, m_format, m_context.get());
            source->open(QIODevice::ReadOnly);
            sink->start(source);
        },
        Qt::BlockingQueuedConnection);
}

void QtAudioOutput::stop()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // The sink stops pulling before its source is deleted along with it.
            for (QAudioSink *sink : m_context->findChildren<QAudioSink *>())
                sink->stop();
            qDeleteAll(m_context->children());
        },
        Qt::BlockingQueuedConnection);
    // The event loop must have ended before the context and then the thread object are destroyed
    // here.
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    m_thread.reset();
}

} // namespace platform
