#pragma once

#include "AudioFileDecoder.h"
#include "AudioSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Plays one decoded file into the mixer between a start and an end time, once or looping without a gap,
// at a gain that glides across each mixed block. Its clock is the count of frames it has played, so its
// events (end, loop, boundary times, periodic ticks) fall on the exact samples. Events are called on the
// mixing thread while the player's lock is held: they must only hand the news on, never call back.
class AudioFilePlayer : public AudioSource {
public:
    struct Events {
        std::function<void()> reachedEnd;                    // not looping: playback paused at the end time
        std::function<void()> loopedAround;                  // looping: playback went back to the start time
        std::function<void()> loopFailed;                    // looping over a range with nothing in it; playback paused
        std::function<void(double seconds)> crossedBoundary; // reached one of the boundary times
        std::function<void()> periodicTick;                  // another periodic interval of playback has passed
        std::function<void(const QString &message)> failed;  // decoding failed; playback paused
    };

    // The decoder's format must be the mixer's: its rate and channel count.
    explicit AudioFilePlayer(std::unique_ptr<AudioFileDecoder> decoder);

    void setEvents(Events events);
    double duration() const;

    void setStartTime(double seconds);
    // None plays to the end of the file.
    void setEndTime(std::optional<double> seconds);
    void setLoops(bool loops);
    void play();
    void pause();
    bool isPlaying() const;

    // Takes effect at the next mixed block; currentTime() reports it at once.
    void seek(double seconds);
    double currentTime() const;

    void setGain(float gain);
    float gain() const;
    void setBoundaryTimes(std::vector<double> seconds);
    // 0 or less: no ticks.
    void setPeriodicInterval(double seconds);

    void mix(float *accumulator, int frames, int channelCount, int sampleRate) override;

private:
    int64_t frameAt(double seconds) const;
    // Answers whether playback goes on.
    bool handleEnd();

    mutable std::mutex m_mutex;
    std::unique_ptr<AudioFileDecoder> m_decoder;
    Events m_events;
    int m_sampleRate;
    int64_t m_position = 0;
    std::optional<int64_t> m_pendingSeek;
    int64_t m_startFrame = 0;
    std::optional<int64_t> m_endFrame;
    bool m_loops = false;
    bool m_playing = false;
    // False right after a loop went back to the start: a second end with nothing played would spin.
    bool m_playedSinceLoop = true;
    float m_gain = 1.0f;
    float m_appliedGain = 1.0f;
    std::vector<int64_t> m_boundaryFrames;
    std::vector<double> m_boundaryTimes;
    int64_t m_periodFrames = 0;
    int64_t m_sincePeriod = 0;
    std::vector<float> m_scratch;
};

} // namespace platform
