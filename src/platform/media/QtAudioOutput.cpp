#include "QtAudioOutput.h"

#include "NullAudioOutput.h"

#include "platform/foundation/LogCategories.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

std::unique_ptr<AudioOutput> AudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    std::unique_ptr<AudioOutput> output = QtAudioOutput::forDefaultDevice(sampleRate, channelCount);
    if (!output)
        output = std::make_unique<NullAudioOutput>(sampleRate, channelCount);
    return output;
}

bool AudioOutput::hasSoundDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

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
        m_render = std::move(render);
    }
    m_restarts = 0;
    m_restartsSinceTaken = 0;
    m_loggedRestart = false;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("SVAudioOutput"));
    m_thread->start(QThread::TimeCriticalPriority);
    m_context = std::make_unique<ThreadContext>();
    m_context->moveToThread(m_thread.get());
    m_context->runAndWait([this] {
        m_timer = new QTimer(m_context.get());
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(feedInterval);
        QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] { feed(); });
        openSink();
        if (m_sink)
            m_timer->start();
    });
}

void QtAudioOutput::openSink()
{
    m_sink = new QAudioSink(m_device, m_format, m_context.get());
    m_sink->setBufferSize(m_format.bytesForDuration(std::chrono::microseconds(bufferLength).count()));
    QObject::connect(m_sink, &QAudioSink::stateChanged, m_context.get(), [this](QAudio::State state) {
        if (state == QAudio::StoppedState && !m_stopping)
            deviceStopped();
    });
    m_sinkInput = m_sink->start();
    m_pending.clear();
    m_queuedAfterWrite = 0;
    m_hasTaken = false;
    m_lastTaken = Clock::now();
    // A device that cannot be opened says so at once, and may not announce it.
    if (!m_sinkInput || m_sink->state() == QAudio::StoppedState) {
        closeSink();
        deviceStopped();
        return;
    }
    feed();
}

void QtAudioOutput::closeSink()
{
    if (!m_sink)
        return;
    const bool wasStopping = m_stopping.exchange(true);
    m_sink->stop();
    delete m_sink; // its input device goes with it
    m_sink = nullptr;
    m_sinkInput = nullptr;
    m_stopping = wasStopping;
}

void QtAudioOutput::feed()
{
    if (!m_sink || !m_sinkInput)
        return;
    const qint64 bytesPerFrame = m_format.bytesPerFrame();
    const qint64 free = std::max<qint64>(0, m_sink->bytesFree());
    const qint64 queued = std::max<qint64>(0, m_sink->bufferSize() - free);
    const Clock::time_point now = Clock::now();

    // The device took sound when its queue shrank since the last write.
    if (queued < m_queuedAfterWrite || (queued == 0 && m_queuedAfterWrite == 0)) {
        if (queued < m_queuedAfterWrite) {
            m_hasTaken = true;
            m_restartsSinceTaken = 0;
        }
        m_lastTaken = now;
    } else if (now - m_lastTaken > currentStallLimit()) {
        restartStalledSink();
        return;
    }

    qint64 room = free;
    if (!m_pending.isEmpty()) {
        const qint64 written = m_sinkInput->write(m_pending.constData(), std::min<qint64>(room, m_pending.size()));
        if (written > 0) {
            m_pending.remove(0, written);
            room -= written;
        }
    }
    const int frames = m_pending.isEmpty() ? int(room / bytesPerFrame) : 0;
    if (frames > 0) {
        const int channels = m_format.channelCount();
        m_block.resize(size_t(frames) * size_t(channels));
        // The block's first frame plays once everything queued ahead of it has played.
        const qint64 ahead = queued + (free - room);
        const auto heardAt =
            now + std::chrono::microseconds(ahead * 1'000'000 / (qint64(m_format.sampleRate()) * bytesPerFrame));
        RenderFunction render;
        {
            std::lock_guard lock(m_fallbackLock);
            render = m_render;
        }
        if (!render)
            return;
        render(m_block.data(), frames, heardAt);
        const qint64 bytes = qint64(frames) * bytesPerFrame;
        const char *data = nullptr;
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            data = reinterpret_cast<const char *>(m_block.data());
        } else {
            m_bytes.resize(bytes);
            auto *out = reinterpret_cast<int16_t *>(m_bytes.data());
            for (size_t i = 0; i < m_block.size(); ++i)
                out[i] = int16_t(std::lrint(std::clamp(m_block[i], -1.0f, 1.0f) * 32767.0f));
            data = m_bytes.constData();
        }
        const qint64 written = std::max<qint64>(0, m_sinkInput->write(data, bytes));
        if (written < bytes)
            m_pending.append(data + written, bytes - written);
    }
    m_queuedAfterWrite = std::max<qint64>(0, m_sink->bufferSize() - std::max<qint64>(0, m_sink->bytesFree()));
}

void QtAudioOutput::restartStalledSink()
{
    ++m_restarts;
    ++m_restartsSinceTaken;
    if (!m_loggedRestart) {
        m_loggedRestart = true;
        logMedia().warning(QStringLiteral("QtAudioOutput: the sound device \"") + m_device.description() +
                           QStringLiteral("\" stopped taking sound; opened it again"));
    }
    closeSink();
    openSink();
}

std::chrono::milliseconds QtAudioOutput::currentStallLimit() const
{
    if (!m_hasTaken && m_restartsSinceTaken == 0)
        return startLimit;
    // A device that stays stalled (a suspended server) is asked again less and less often.
    return std::min(stallLimit * (1 << std::min(m_restartsSinceTaken, 4)), restartSpacingLimit);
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
        if (m_timer)
            m_timer->stop();
        closeSink();
        qDeleteAll(m_context->children());
        m_timer = nullptr;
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
