/*
 * Runs a decoding thread that fills a bounded queue of frames, which the playing side empties by
 * timeline position. start() leaves a seek request and clears the queue; the thread picks the
 * request up, seeks the reader and decodes until the queue is full or the range ends. One mutex
 * guards the queue, the request and the flags, and one condition variable wakes both sides. Once
 * the thread runs, it alone seeks and reads, so the reader needs no lock here.
 */
#include "VideoFrameQueue.h"

#include <cmath>

namespace platform::media {

VideoFrameQueue::VideoFrameQueue(std::unique_ptr<VideoFrameReader> reader, const Range &range, int capacity)
    : m_reader(std::move(reader)), m_range(range), m_capacity(static_cast<std::size_t>(std::max(capacity, 1)))
{
    const double duration = m_reader ? m_reader->duration() : 0.0;
    m_end = m_range.outPoint && *m_range.outPoint > m_range.inPoint ? *m_range.outPoint : duration;
    // A pass of no length would make the decoder go round without ever moving on.
    m_loops = m_range.loops && loopLength() > 0.0;
}

VideoFrameQueue::~VideoFrameQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // falling asleep. A decode under way is finished before the join returns.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::pair<double, long long> VideoFrameQueue::fileTimeFor(double timelinePosition) const
{
    const double position = std::isfinite(timelinePosition) && timelinePosition > 0.0 ? timelinePosition : 0.0;
    if (!m_loops)
        return {m_range.inPoint + position, 0};
    const double length = loopLength();
    // With an in point of 1 and a pass of 4 seconds, position 9.5 lies in pass 2, 1.5 seconds in:
    // file time 2.5.
    const double passes = std::floor(position / length);
    return {m_range.inPoint + (position - passes * length), static_cast<long long>(passes)};
}

void VideoFrameQueue::start(double timelinePosition)
{
    {
        std::lock_guard lock(m_mutex);
        m_seekRequest = timelinePosition;
        m_frames.clear();
        m_lastHandedOut.reset();
        m_finished = false;
        m_firstFrameReady = false;
    }
    m_changed.notify_all();
    // The thread is created once; later calls only leave a request for it.
    if (!m_thread.joinable() && m_reader)
        m_thread = std::thread([this] { run(); });
}

bool VideoFrameQueue::waitForFirstFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_firstFrameReady || m_finished || m_failed || m_stop; });
    return m_firstFrameReady;
}

std::optional<VideoFrameQueue::TimedFrame> VideoFrameQueue::frameFor(double timelinePosition)
{
    std::optional<TimedFrame> newest;
    {
        std::lock_guard lock(m_mutex);
        // With frames at 0.00, 0.04 and 0.08 and position 0.05, the first is dropped, the second
        // handed out and the third stays.
        while (!m_frames.empty() && m_frames.front().timelineTime <= timelinePosition) {
            newest = std::move(m_frames.front());
            m_frames.pop_front();
        }
        // The first frame after a start shows even when it begins a little after the position asked for.
        if (!newest && !m_lastHandedOut && !m_frames.empty()) {
            newest = std::move(m_frames.front());
            m_frames.pop_front();
        }
        if (newest)
            m_lastHandedOut = newest->timelineTime;
    }
    // Taking a frame makes room, for which the decoding thread may be waiting.
    if (newest)
        m_changed.notify_all();
    return newest;
}

bool VideoFrameQueue::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

bool VideoFrameQueue::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void VideoFrameQueue::run()
{
    long long pass = 0;
    bool framesInPass = false;
    for (;;) {
        std::optional<double> seekTo;
        {
            std::unique_lock lock(m_mutex);
            // A seek request wakes the thread even when the queue is full or the range has ended.
            m_changed.wait(lock, [this] {
                return m_stop || m_seekRequest || (!m_finished && !m_failed && m_frames.size() < m_capacity);
            });
            if (m_stop)
                return;
            seekTo = m_seekRequest;
            m_seekRequest.reset();
        }
        if (seekTo) {
            const auto [fileTime, startPass] = fileTimeFor(*seekTo);
            m_reader->seek(fileTime);
            pass = startPass;
            // Counted as if frames had come, so that a start just before the end of a looping
            // range still goes round.
            framesInPass = true;
        }
        // Decoded without the lock, so that frameFor() does not wait for the decoder.
        std::optional<VideoFrameReader::Frame> frame = m_reader->readFrame();
        const bool inRange = frame && frame->time < m_end;
        std::lock_guard lock(m_mutex);
        if (m_seekRequest)
            continue; // the frame belongs to the position left behind
        if (inRange) {
            // The reverse of fileTimeFor(): pass 2 of 4 seconds, in point 1 and file time 2.5 give
            // 9.5. A frame from before the in point counts as standing at it.
            const double timeline =
                static_cast<double>(pass) * loopLength() + std::max(frame->time, m_range.inPoint) - m_range.inPoint;
            m_frames.push_back(TimedFrame{std::move(frame->picture), frame->time, timeline});
            framesInPass = true;
            m_firstFrameReady = true;
            m_changed.notify_all();
            continue;
        }
        // Only a failure before the first frame since a start is reported as one; a later one is
        // handled as the end of the pass.
        if (m_reader->failed() && !m_firstFrameReady) {
            m_failed = true;
            m_changed.notify_all();
            continue;
        }
        // The end of a pass: round again, unless the pass gave nothing (which would only go round for ever).
        if (m_loops && framesInPass) {
            ++pass;
            framesInPass = false;
            m_reader->seek(m_range.inPoint);
            continue;
        }
        m_finished = true;
        m_changed.notify_all();
    }
}

} // namespace platform::media
