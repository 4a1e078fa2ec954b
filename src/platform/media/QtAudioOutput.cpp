/*
 * Plays the render function's blocks through a QAudioSink, driven by a timer on one thread that
 * all these outputs share. Each tick fills the room in the sink's queue or, while the device is
 * lost, looks for one to open as a NullAudioOutput pulls the blocks instead. The timer, the sink
 * and the queue's bookkeeping belong to that thread, which start() and stop() enter through
 * runAndWait(). m_fallbackLock guards the render function and the silent output, which
 * isSilentFallback() looks at from outside.
 */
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
#include <utility>

namespace platform {

std::unique_ptr<AudioOutput> AudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    std::unique_ptr<AudioOutput> output = QtAudioOutput::forDefaultDevice(sampleRate, channelCount);
    // None means no default device, or one that takes neither sample format; the caller gets an
    // output all the same.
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

namespace {

// Float samples where the device takes them, else 16 bit.
QAudioFormat formatFor(const QAudioDevice &device, int sampleRate, int channelCount)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channelCount);
    format.setSampleFormat(QAudioFormat::Float);
    // 16 bit is not checked here: forDefaultDevice() and reconnect() ask the device about the
    // result before they go on with it.
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Never ended: it outlives every output, as the sound system's client state that it may own does (see the
// class comment); the process's end stops it.
QThread &feedingThread()
{
    static QThread *const thread = [] {
        auto *made = new QThread;
        made->setObjectName(QStringLiteral("SVAudioOutput"));
        made->start(QThread::TimeCriticalPriority);
        return made;
    }();
    return *thread;
}

QString describe(const QAudioDevice &device)
{
    return QStringLiteral("\"") + device.description() + QStringLiteral("\"");
}

} // namespace

std::unique_ptr<QtAudioOutput> QtAudioOutput::forDevice(const QAudioDevice &device, int sampleRate, int channelCount)
{
    return std::unique_ptr<QtAudioOutput>(new QtAudioOutput(device, formatFor(device, sampleRate, channelCount)));
}

QtAudioOutput::QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format)
    : m_sampleRate(format.sampleRate()), m_channelCount(format.channelCount()), m_device(device), m_format(format)
{
}

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

void QtAudioOutput::start(RenderFunction render)
{
    // Ends an earlier run, so that the state below is reset while no tick can touch it.
    stop();
    {
        std::lock_guard lock(m_fallbackLock);
        m_render = std::move(render);
    }
    m_restarts = 0;
    m_reconnections = 0;
    m_restartsSinceTaken = 0;
    m_loggedRestart = false;
    m_lost = false;
    m_context = new ThreadContext;
    m_context->moveToThread(&feedingThread());
    // A QTimer can be started only on the thread it lives on, so the timer and the sink are made
    // there.
    m_context->runAndWait([this] {
        m_timer = new QTimer(m_context);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(feedInterval);
        QObject::connect(m_timer, &QTimer::timeout, m_context, [this] { tick(); });
        if (openSink())
            feed();
        else
            deviceLost();
        // Also while the device is lost: the ticks look for it again.
        m_timer->start();
    });
}

bool QtAudioOutput::openSink()
{
    m_sink = new QAudioSink(m_device, m_format, m_context);
    // Has to come before the sink's start(), after which Qt ignores a new size.
    m_sink->setBufferSize(m_format.bytesForDuration(std::chrono::microseconds(bufferLength).count()));
    QObject::connect(m_sink, &QAudioSink::stateChanged, m_context, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && !m_stopping)
            deviceLost();
    });
    m_sinkInput = m_sink->start();
    // What the former sink left unwritten may be in another sample format, so it never goes to the
    // new one.
    m_pending.clear();
    m_queuedAfterWrite = 0;
    m_hasTaken = false;
    m_lastTaken = Clock::now();
    // A device that cannot be opened says so at once, and may not announce it.
    if (!m_sinkInput || m_sink->state() == QAudio::StoppedState) {
        closeSink();
        return false;
    }
    return true;
}

void QtAudioOutput::closeSink()
{
    if (!m_sink)
        return;
    // Marks this stop as intended, so that the state handler does not take it for a loss. The
    // earlier value is put back because stop() sets the flag itself before it calls here and needs
    // it to stay set.
    const bool wasStopping = m_stopping.exchange(true);
    m_sink->stop();
    delete m_sink; // its input device goes with it
    m_sink = nullptr;
    m_sinkInput = nullptr;
    m_stopping = wasStopping;
}

void QtAudioOutput::tick()
{
    if (m_lost)
        reconnect();
    else
        feed();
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
        // Also moved on while nothing was queued: a sink with nothing to take is not stalled.
        m_lastTaken = now;
    } else if (now - m_lastTaken > currentStallLimit()) {
        restartStalledSink();
        return;
    }

    // Shrinks by the leftover bytes written below, so that free - room is what they added to the
    // queue ahead of the new block.
    qint64 room = free;
    if (!m_pending.isEmpty()) {
        const qint64 written = m_sinkInput->write(m_pending.constData(), std::min<qint64>(room, m_pending.size()));
        if (written > 0) {
            m_pending.remove(0, written);
            room -= written;
        }
    }
    // No new block is rendered while leftover bytes wait: the samples stay in order and m_pending
    // never holds more than one block. Only whole frames count: at 8 bytes a frame, 1004 bytes of
    // room make 125 frames.
    const int frames = m_pending.isEmpty() ? int(room / bytesPerFrame) : 0;
    if (frames > 0) {
        const int channels = m_format.channelCount();
        m_block.resize(size_t(frames) * size_t(channels));
        // The block's first frame plays once everything queued ahead of it has played.
        const qint64 ahead = queued + (free - room);
        // At 48000 Hz and 8 bytes a frame, 19200 bytes ahead make 19200 * 1000000 / 384000 = 50000
        // microseconds, so the block is heard 50 ms from now.
        const auto heardAt =
            now + std::chrono::microseconds(ahead * 1'000'000 / (qint64(m_format.sampleRate()) * bytesPerFrame));
        RenderFunction render;
        {
            // Copied, so that the block is rendered without holding the lock.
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
            // Clamped first, since a sample beyond full scale would not fit 16 bits: 1.5 becomes
            // 32767, -1.0 becomes -32767.
            for (size_t i = 0; i < m_block.size(); ++i)
                out[i] = int16_t(std::lrint(std::clamp(m_block[i], -1.0f, 1.0f) * 32767.0f));
            data = m_bytes.constData();
        }
        // A failed write gives -1 and counts as nothing taken: the whole block then waits in
        // m_pending for the next tick.
        const qint64 written = std::max<qint64>(0, m_sinkInput->write(data, bytes));
        if (written < bytes)
            m_pending.append(data + written, bytes - written);
    }
    // Asked of the sink again after the write, so that what the device took while the block was
    // rendered does not pass for progress at the next tick.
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
    // This feed() cannot lead straight back here, as openSink() has just set m_lastTaken to now.
    if (openSink())
        feed();
    else
        deviceLost();
}

std::chrono::milliseconds QtAudioOutput::currentStallLimit() const
{
    // The longer limit is for a sink that has taken nothing yet, unless it was opened again after
    // a stall. From then on the limit is stallLimit times 2, 4, 8 and at most 16, capped by
    // restartSpacingLimit, until sound is taken and the count returns to 0.
    if (!m_hasTaken && m_restartsSinceTaken == 0)
        return startLimit;
    // A device that stays stalled (a suspended server) is asked again less and less often.
    return std::min(stallLimit * (1 << std::min(m_restartsSinceTaken, 4)), restartSpacingLimit);
}

void QtAudioOutput::deviceLost()
{
    // One failure can arrive twice, from the sink's state signal and from a failed openSink();
    // only the first is logged and sets the time of the next attempt.
    if (m_lost || m_stopping)
        return;
    m_lost = true;
    m_nextReconnect = Clock::now() + reconnectInterval;
    logMedia().warning(QStringLiteral("QtAudioOutput: lost the sound device ") + describe(m_device) +
                       QStringLiteral("; playing silently until a sound device can be opened again"));
    std::lock_guard lock(m_fallbackLock);
    if (m_fallback || !m_render)
        return;
    m_fallback = std::make_unique<NullAudioOutput>(m_sampleRate, m_channelCount);
    m_fallback->start(m_render);
}

void QtAudioOutput::reconnect()
{
    // The lost sink goes here rather than in its own signal.
    closeSink();
    const Clock::time_point now = Clock::now();
    if (now < m_nextReconnect)
        return;
    // Set before the attempt, so that a failed one also waits a full interval.
    m_nextReconnect = now + reconnectInterval;
    // The default of the moment: a server that came back may have another one.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    // Rate and channel count stay those the output was made with; only the sample format may
    // change with the device.
    const QAudioFormat format = formatFor(device, m_sampleRate, m_channelCount);
    if (!device.isFormatSupported(format))
        return;
    m_device = device;
    m_format = format;
    // m_lost is still set here, so a failed attempt leaves the silent output running and a later
    // tick tries again.
    if (!openSink())
        return;
    m_lost = false;
    m_restartsSinceTaken = 0;
    ++m_reconnections;
    std::unique_ptr<NullAudioOutput> fallback;
    {
        std::lock_guard lock(m_fallbackLock);
        fallback = std::move(m_fallback);
    }
    // Joined outside the lock; from here on the device pulls the blocks.
    fallback.reset();
    logMedia().warning(QStringLiteral("QtAudioOutput: reconnected to the sound device ") + describe(device));
    // Comes after the silent output has ended, so that two threads never render at once.
    feed();
}

bool QtAudioOutput::isSilentFallback() const
{
    std::lock_guard lock(m_fallbackLock);
    return m_fallback != nullptr;
}

void QtAudioOutput::stop()
{
    // No context means nothing runs, so stopping twice or before any start() does nothing.
    if (!m_context)
        return;
    // Set before the sink closes: while it is set, deviceLost() starts no silent output.
    m_stopping = true;
    // Waits, since the handlers of the timer and the sink hold `this`: after it no tick or signal
    // reaches an output about to be destroyed.
    m_context->runAndWait([this] {
        if (m_timer)
            m_timer->stop();
        // The sink is a child of the context too; deleted and set to null here, it is no longer
        // among the children deleted next.
        closeSink();
        qDeleteAll(m_context->children());
        m_timer = nullptr;
    });
    // On its own thread, which outlives it.
    std::exchange(m_context, nullptr)->deleteLater();
    std::unique_ptr<NullAudioOutput> fallback;
    {
        std::lock_guard lock(m_fallbackLock);
        fallback = std::move(m_fallback);
        m_render = nullptr;
    }
    // Joins the silent output's thread outside the lock.
    fallback.reset();
    m_lost = false;
    // Cleared last, or the next run would ignore the loss of its device.
    m_stopping = false;
}

} // namespace platform
