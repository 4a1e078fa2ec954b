#include "PulseAudioOutput.h"

#include "NullAudioOutput.h"

#include "platform/foundation/LogCategories.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr const char *applicationName = "Slidovia";
constexpr const char *streamName = "Slidovia playback";

pa_sample_spec sampleFormat(int sampleRate, int channelCount)
{
    pa_sample_spec format;
    format.format = PA_SAMPLE_FLOAT32NE;
    format.rate = uint32_t(sampleRate);
    format.channels = uint8_t(channelCount);
    return format;
}

// The queue asked of the server: bufferLength of the mixer's samples.
size_t bufferBytes(const pa_sample_spec &format)
{
    return pa_usec_to_bytes(pa_usec_t(std::chrono::microseconds(PulseAudioOutput::bufferLength).count()), &format);
}

QString describe(const QString &sinkName)
{
    return sinkName.isEmpty() ? QStringLiteral("(the server's default)")
                              : QStringLiteral("\"") + sinkName + QStringLiteral("\"");
}

} // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::forDefaultDevice(int sampleRate, int channelCount)
{
    return std::unique_ptr<PulseAudioOutput>(new PulseAudioOutput(sampleRate, channelCount));
}

PulseAudioOutput::PulseAudioOutput(int sampleRate, int channelCount)
    : m_sampleRate(sampleRate), m_channelCount(channelCount)
{
}

PulseAudioOutput::~PulseAudioOutput()
{
    stop();
}

void PulseAudioOutput::start(RenderFunction render)
{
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
    m_queuedUntil = {};
    m_sinkName.clear();
    // Until a stream plays at the listener's pace, which a server just started may hold back for seconds.
    startFallback();
    m_mainloop.reset(pa_threaded_mainloop_new());
    if (m_mainloop)
        pa_threaded_mainloop_set_name(m_mainloop.get(), "SVAudioServer");
    if (!m_mainloop || pa_threaded_mainloop_start(m_mainloop.get()) < 0) {
        m_mainloop.reset();
        // Without a client of its own the output cannot reach any server: silent for as long as it runs.
        serverLost();
        return;
    }
    pa_threaded_mainloop_lock(m_mainloop.get());
    if (!connectContext() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get())))
        serverLost();
    pa_threaded_mainloop_unlock(m_mainloop.get());
    // A thread of ours on the steady clock rather than the mainloop's timers: those run on the wall clock or
    // belong to a context, and the ticks must go on (and look for the server) while no context exists.
    m_running = true;
    m_feeder = std::thread([this] {
        pthread_setname_np(pthread_self(), "SVAudioOutput");
        run();
    });
}

void PulseAudioOutput::run()
{
    Clock::time_point next = Clock::now();
    while (m_running) {
        // libpulse's own thread waits for its lock: only the calls on the server hold it, never the mix.
        pa_threaded_mainloop_lock(m_mainloop.get());
        const Pull pull = tick();
        pa_threaded_mainloop_unlock(m_mainloop.get());
        if (pull.handOverAt)
            finishHandOver(*pull.handOverAt);
        if (pull.frames > 0) {
            fill(pull);
            pa_threaded_mainloop_lock(m_mainloop.get());
            write(pull);
            pa_threaded_mainloop_unlock(m_mainloop.get());
        }
        // A tick that came late is not made up for with a burst: the next write fills the queue anyway.
        next += feedInterval;
        if (const Clock::time_point now = Clock::now(); next < now)
            next = now + feedInterval;
        std::this_thread::sleep_until(next);
    }
}

PulseAudioOutput::Pull PulseAudioOutput::tick()
{
    const Clock::time_point now = Clock::now();
    if (!m_context) {
        // Lost: a fresh context every reconnectInterval, since one that failed cannot connect again.
        if (now < m_nextReconnect)
            return {};
        m_nextReconnect = now + reconnectInterval;
        if (!connectContext()) {
            closeContext();
            return {};
        }
    }
    // Whether the context and then the stream are ready or still on their way there in time.
    const auto progress = [&]() -> bool {
        const pa_context_state_t context = pa_context_get_state(m_context.get());
        if (!PA_CONTEXT_IS_GOOD(context))
            return false;
        if (context != PA_CONTEXT_READY)
            return now - m_openedAt <= startLimit;
        if (!m_stream && !openStream())
            return false;
        const pa_stream_state_t stream = pa_stream_get_state(m_stream.get());
        if (!PA_STREAM_IS_GOOD(stream))
            return false;
        if (stream != PA_STREAM_READY)
            return now - m_openedAt <= startLimit;
        if (!m_streamReady)
            streamReady();
        return true;
    };
    if (!progress()) {
        if (m_lost) {
            // An attempt that came to nothing: the next one is due at its time.
            closeStream();
            closeContext();
        } else {
            serverLost();
        }
        return {};
    }
    return m_streamReady ? feed() : Pull{};
}

bool PulseAudioOutput::connectContext()
{
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_mainloop.get()), applicationName));
    m_openedAt = Clock::now();
    if (!m_context)
        return false;
    // Never a server of our own: a user without one has no sound, and a desktop starts its own.
    return pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseAudioOutput::openStream()
{
    const pa_sample_spec format = sampleFormat(m_sampleRate, m_channelCount);
    m_stream.reset(pa_stream_new(m_context.get(), streamName, &format, nullptr));
    ++m_streamNumber;
    m_streamReady = false;
    m_openedAt = Clock::now();
    if (!m_stream)
        return false;
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(bufferBytes(format));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    // The server's default sink of the moment (no device named). The sink's own latency comes out of the target
    // length rather than on top of it: the queue ahead of a block is all the listener waits for it.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    return pa_stream_connect_playback(m_stream.get(), nullptr, &attributes, flags, nullptr, nullptr) >= 0;
}

void PulseAudioOutput::closeStream()
{
    m_streamReady = false;
    // No callbacks were set: nothing of the stream calls back into the output once it is released.
    m_stream.reset();
}

void PulseAudioOutput::closeContext()
{
    closeStream();
    m_context.reset();
}

void PulseAudioOutput::streamReady()
{
    m_streamReady = true;
    const pa_buffer_attr *attributes = pa_stream_get_buffer_attr(m_stream.get());
    m_targetBytes = attributes ? attributes->tlength : bufferBytes(sampleFormat(m_sampleRate, m_channelCount));
    m_requestBytes = attributes ? attributes->minreq : 0;
    if (const char *sink = pa_stream_get_device_name(m_stream.get()))
        m_sinkName = QString::fromUtf8(sink);
    m_queuedAfterWrite = 0;
    m_hasTaken = false;
    m_lastTaken = Clock::now();
    // A stream that replaces the silent output is fed silence until it plays at the listener's pace; one opened
    // again after a stall (the clock stood still) takes the blocks at once.
    {
        std::lock_guard lock(m_fallbackLock);
        m_handedOver = !m_fallback;
    }
    m_paceSince.reset();
}

size_t PulseAudioOutput::bytesOf(Clock::duration span) const
{
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(span).count();
    return size_t(std::max<int64_t>(0, microseconds) * m_sampleRate / 1'000'000) * bytesPerFrame();
}

AudioOutput::Clock::duration PulseAudioOutput::durationOf(size_t bytes) const
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(int64_t(bytes / bytesPerFrame()) * 1'000'000 / m_sampleRate));
}

size_t PulseAudioOutput::unplayedBytes(size_t queued) const
{
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream.get());
    if (!timing || timing->write_index_corrupt || timing->read_index_corrupt)
        return queued;
    timeval now;
    pa_gettimeofday(&now);
    // A report from the future, or older than the updates come, is of a wall clock that was set meanwhile.
    if (pa_timeval_cmp(&now, &timing->timestamp) < 0)
        return queued;
    const auto age = std::chrono::microseconds(pa_timeval_diff(&now, &timing->timestamp));
    if (age > timingReportAgeLimit)
        return queued;
    int64_t read = timing->read_index;
    if (timing->playing)
        read += int64_t(bytesOf(age + std::chrono::microseconds(timing->transport_usec)));
    const int64_t unplayed = timing->write_index - read;
    // Within a request's worth below what the server has yet to ask for, on any server: a report from before
    // the stream played again after an underrun still has it standing.
    const size_t least = queued > m_requestBytes ? queued - m_requestBytes : 0;
    const auto frames = std::clamp<int64_t>(unplayed, int64_t(least), int64_t(queued)) / int64_t(bytesPerFrame());
    return size_t(frames) * bytesPerFrame();
}

bool PulseAudioOutput::playsAtTheListenersPace(size_t taken, Clock::time_point now)
{
    if (!m_paceSince) {
        if (taken > 0) {
            m_paceSince = now;
            m_pacedBytes = 0;
        }
        return false;
    }
    m_pacedBytes += taken;
    const Clock::duration elapsed = now - *m_paceSince;
    const size_t due = bytesOf(elapsed);
    // Faster than the listener (a server that has just started takes what it renders ahead at once), beyond
    // what a sink fills its own buffer with: measured anew from here.
    if (m_pacedBytes > due + m_targetBytes) {
        m_paceSince = now;
        m_pacedBytes = 0;
        return false;
    }
    if (elapsed < paceWindow)
        return false;
    if (m_pacedBytes * 2 >= due)
        return true;
    // Slower: the stream is still waiting for its sink.
    m_paceSince.reset();
    return false;
}

void PulseAudioOutput::finishHandOver(Clock::time_point queuedUntil)
{
    std::unique_ptr<NullAudioOutput> fallback;
    RenderFunction render;
    {
        std::lock_guard lock(m_fallbackLock);
        fallback = std::move(m_fallback);
        render = m_render;
    }
    // Joined outside the lock; from here on the stream pulls the blocks. A silent output that fell behind its
    // pace owes the stretch it has not pulled yet: that, too, passes as heard.
    Clock::time_point pulledUntil = Clock::now();
    if (fallback) {
        fallback->stop();
        pulledUntil = fallback->pulledUntil();
        fallback.reset();
    }
    // The silence queued in the stream stands for the next stretch of the silent output's clock: the sound of
    // that stretch passes as heard, so that what the stream plays next keeps its time.
    const int64_t frames = int64_t(bytesOf(queuedUntil - pulledUntil) / bytesPerFrame());
    if (render && frames > 0) {
        m_block.resize(size_t(frames) * size_t(m_channelCount));
        render(m_block.data(), int(frames), pulledUntil);
    }
}

PulseAudioOutput::Pull PulseAudioOutput::feed()
{
    const size_t writable = pa_stream_writable_size(m_stream.get());
    if (writable == size_t(-1)) {
        serverLost();
        return {};
    }
    // Written and not yet asked for again.
    const size_t queued = m_targetBytes > writable ? m_targetBytes - writable : 0;
    const Clock::time_point now = Clock::now();
    const size_t taken = m_queuedAfterWrite > queued ? m_queuedAfterWrite - queued : 0;

    // The stream took sound when its queue shrank since the last write.
    if (taken > 0 || (queued == 0 && m_queuedAfterWrite == 0)) {
        if (taken > 0) {
            m_hasTaken = true;
            m_restartsSinceTaken = 0;
        }
        m_lastTaken = now;
    } else if (now - m_lastTaken > currentStallLimit()) {
        restartStalledStream();
        return {};
    }
    Pull pull;
    pull.stream = m_streamNumber;
    // The block's first frame plays once everything queued ahead of it has played.
    pull.heardAt = now + durationOf(unplayedBytes(queued));
    if (!m_handedOver && playsAtTheListenersPace(taken, now)) {
        m_handedOver = true;
        m_restartsSinceTaken = 0;
        pull.handOverAt = pull.heardAt;
        if (std::exchange(m_lost, false)) {
            ++m_reconnections;
            logMedia().warning(QStringLiteral("PulseAudioOutput: reconnected to the sound device ") +
                               describe(m_sinkName));
        }
    }
    // Until the stream takes over, the silent output keeps the clock and the stream is fed silence.
    pull.sound = m_handedOver;
    pull.frames = writable / bytesPerFrame();
    return pull;
}

void PulseAudioOutput::fill(const Pull &pull)
{
    m_block.resize(pull.frames * size_t(m_channelCount));
    RenderFunction render;
    if (pull.sound) {
        std::lock_guard lock(m_fallbackLock);
        render = m_render;
    }
    if (render)
        render(m_block.data(), int(pull.frames), pull.heardAt);
    else
        std::fill(m_block.begin(), m_block.end(), 0.0f);
}

void PulseAudioOutput::write(const Pull &pull)
{
    // The stream may have gone while the block was mixed; its sound goes with it.
    if (!m_stream || !m_streamReady || m_streamNumber != pull.stream)
        return;
    // Where the block ends on the timeline its heardAt placed it on, however long it was mixed: its sound is
    // the mixer's, heard then or lost with the server.
    if (pull.sound)
        m_queuedUntil = pull.heardAt + durationOf(pull.frames * bytesPerFrame());
    if (pa_stream_write(m_stream.get(), m_block.data(), pull.frames * bytesPerFrame(), nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
        serverLost();
        return;
    }
    const size_t after = pa_stream_writable_size(m_stream.get());
    m_queuedAfterWrite = after != size_t(-1) && m_targetBytes > after ? m_targetBytes - after : 0;
}

void PulseAudioOutput::restartStalledStream()
{
    ++m_restarts;
    ++m_restartsSinceTaken;
    if (!m_loggedRestart) {
        m_loggedRestart = true;
        logMedia().warning(QStringLiteral("PulseAudioOutput: the sound device ") + describe(m_sinkName) +
                           QStringLiteral(" stopped taking sound; opened it again"));
    }
    closeStream();
    if (!openStream())
        serverLost();
}

std::chrono::milliseconds PulseAudioOutput::currentStallLimit() const
{
    if (!m_hasTaken && m_restartsSinceTaken == 0)
        return startLimit;
    // A stream that stays stalled (a suspended sink) is opened again less and less often.
    return std::min(stallLimit * (1 << std::min(m_restartsSinceTaken, 4)), restartSpacingLimit);
}

void PulseAudioOutput::serverLost()
{
    closeContext();
    if (m_lost)
        return;
    m_lost = true;
    m_nextReconnect = Clock::now() + reconnectInterval;
    logMedia().warning(QStringLiteral("PulseAudioOutput: lost the sound device ") + describe(m_sinkName) +
                       QStringLiteral("; playing silently until the sound server answers again"));
    startFallback();
}

void PulseAudioOutput::startFallback()
{
    std::lock_guard lock(m_fallbackLock);
    if (m_fallback || !m_render)
        return;
    m_fallback = std::make_unique<NullAudioOutput>(m_sampleRate, m_channelCount);
    // What a lost stream held went with the server, unheard; its time passes before the silent output goes on.
    m_fallback->start(m_render, std::exchange(m_queuedUntil, Clock::time_point()));
}

bool PulseAudioOutput::isSilentFallback() const
{
    std::lock_guard lock(m_fallbackLock);
    return m_fallback != nullptr;
}

void PulseAudioOutput::stop()
{
    m_running = false;
    if (m_feeder.joinable())
        m_feeder.join();
    if (m_mainloop) {
        pa_threaded_mainloop_lock(m_mainloop.get());
        closeContext();
        pa_threaded_mainloop_unlock(m_mainloop.get());
        m_mainloop.reset();
    }
    std::unique_ptr<NullAudioOutput> fallback;
    {
        std::lock_guard lock(m_fallbackLock);
        fallback = std::move(m_fallback);
        m_render = nullptr;
    }
    // Joins the silent output's thread outside the lock.
    fallback.reset();
    m_lost = false;
}

bool PulseAudioOutput::serverAnswers(std::chrono::milliseconds limit)
{
    // Let go in the reverse order: the query, then the context, then its loop.
    const media::PulseMainloop loop(pa_mainloop_new());
    if (!loop)
        return false;
    const media::PulseContext context(pa_context_new(pa_mainloop_get_api(loop.get()), applicationName));
    struct Answer {
        bool done = false;
        bool hasSink = false;
    } answer;
    media::PulseOperation query;
    if (context && pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const Clock::time_point deadline = Clock::now() + limit;
        while (!answer.done) {
            const pa_context_state_t state = pa_context_get_state(context.get());
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            if (state == PA_CONTEXT_READY && !query) {
                query.reset(pa_context_get_server_info(
                    context.get(),
                    [](pa_context *, const pa_server_info *info, void *data) {
                        auto *answer = static_cast<Answer *>(data);
                        answer->done = true;
                        answer->hasSink = info && info->default_sink_name && *info->default_sink_name;
                    },
                    &answer));
                if (!query)
                    break;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0 || pa_mainloop_prepare(loop.get(), int(left.count())) < 0 ||
                pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0)
                break;
        }
    }
    // Nothing calls back once the loop is gone: the query is dropped, the context let go unanswered.
    return answer.hasSink;
}

} // namespace platform
