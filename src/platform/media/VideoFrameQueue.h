#pragma once

#include "VideoFrameReader.h"

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::media {

// Decodes a movie's range on a thread of its own into a short queue of frames, ahead of playback, and hands
// out the frame for a moment of playback. Playback is measured on a timeline: seconds of the range played
// since its in point, counting on through every loop, so a looping movie's frames follow one another.
class VideoFrameQueue {
public:
    struct Range {
        double inPoint = 0.0;
        // None, or not after the in point: the end of the movie.
        std::optional<double> outPoint;
        bool loops = false;
    };
    struct TimedFrame {
        VideoPicture picture;
        // Seconds into the file.
        double fileTime = 0.0;
        // Seconds of the timeline.
        double timelineTime = 0.0;
    };

    static constexpr int defaultCapacity = 8;

    VideoFrameQueue(std::unique_ptr<VideoFrameReader> reader, const Range &range, int capacity = defaultCapacity);
    ~VideoFrameQueue();
    VideoFrameQueue(const VideoFrameQueue &) = delete;
    VideoFrameQueue &operator=(const VideoFrameQueue &) = delete;

    // The end of the range in file time, and the length of one pass.
    double endTime() const { return m_end; }
    double loopLength() const { return m_end - m_range.inPoint; }
    // Looping needs a pass that lasts; a range of no length plays once.
    bool loops() const { return m_loops; }

    // Starts decoding at a timeline position; a later call seeks there.
    void start(double timelinePosition);
    // Waits until the frame for the start position is decoded or decoding has ended; answers whether there
    // is one.
    bool waitForFirstFrame(std::chrono::milliseconds timeout);
    // The newest frame whose timeline time is at or before `timelinePosition`, when it is newer than the last
    // one handed out; older frames are dropped.
    std::optional<TimedFrame> frameFor(double timelinePosition);
    // Decoding stopped on damaged data.
    bool failed() const;
    // Every frame of the range has been decoded (and the range does not loop).
    bool finished() const;

private:
    void run();
    // The timeline position as a file time and a pass number.
    std::pair<double, long long> fileTimeFor(double timelinePosition) const;

    std::unique_ptr<VideoFrameReader> m_reader;
    const Range m_range;
    double m_end = 0.0;
    bool m_loops = false;
    const std::size_t m_capacity;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TimedFrame> m_frames;
    std::optional<double> m_seekRequest;
    bool m_stop = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_firstFrameReady = false;
    std::optional<double> m_lastHandedOut;
    std::thread m_thread;
};

} // namespace platform::media
