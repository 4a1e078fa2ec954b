#pragma once

#include "AudioFileDecoder.h"
#include "AudioSource.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Plays one decoded file into the mixer between a start and an end time, once or looping without a gap,
// at a gain that glides across each mixed block. Its clock is the count of frames it has played, so its
// events (end, loop, boundary times, periodic ticks) fall on the exact samples; each event carries the
// moment its sample reaches the listener, and the position it reports is the one heard now, which lags
// the frames mixed by the device's queue. Events are called on the mixing thread while the player's lock
// is held: they must only hand the news on, never call back.
class AudioFilePlayer : public AudioSource {
public:
    // When the event's sample reaches the listener.
    using HeardAt = Clock::time_point;
    struct Events {
        std::function<void(HeardAt)> reachedEnd;                      // not looping: playback paused at the end time
        std::function<void(HeardAt)> loopedAround;                    // looping: playback went back to the start time
        std::function<void(HeardAt)> loopFailed;                      // looping over an empty range; playback paused
        std::function<void(double seconds, HeardAt)> crossedBoundary; // reached one of the boundary times
        std::function<void(HeardAt)> periodicTick;          // another periodic interval of playback has passed
        std::function<void(const QString &message)> failed; // decoding failed; playback paused
    };
    // A position the player brings to within this much of an alignment for a while after playback starts or
    // moves, while the stage's delay to the screen, which alignments allow for, is still being learnt (see
    // align()).
    static constexpr double alignmentTolerance = 0.02;
    static constexpr double settlingTime = 0.5;
    // Then it moves only when this many alignments in a row find it further off than this, about a frame:
    // that delay wanders on a busy machine, and a frame held up says nothing of where the listener is;
    // following them would be heard as skips.
    static constexpr double inStepTolerance = 0.03;
    static constexpr int alignmentsToMove = 3;

    // The decoder's format must be the mixer's: its rate and channel count.
    explicit AudioFilePlayer(std::unique_ptr<AudioFileDecoder> decoder);

    void setEvents(Events events);
    double duration() const;

    void setStartTime(double seconds);
    // None plays to the end of the file.
    void setEndTime(std::optional<double> seconds);
    void setLoops(bool loops);
    void play();
    // Plays from the file time `seconds` so that it is heard at `heardAt` (on the steady clock): what is mixed
    // to be heard before then stays silent, and the block that moment falls in starts at its frame. For a
    // start known ahead, which play() would leave a device's queue late. A player already sounding is left as
    // it is; one still waiting takes the new moment. pause(), seek() and align() do away with the wait.
    void playAt(double seconds, HeardAt heardAt);
    void pause();
    bool isPlaying() const;

    // Takes effect at the next mixed block; currentTime() reports it at once.
    void seek(double seconds);
    // The position the listener hears now.
    double currentTime() const;
    // Asks for the file time `seconds` to be heard at `heardAt`, for a player that keeps step with a picture:
    // at the next mixed block the position moves there when it is further off than the tolerance (ahead
    // over what the device's queue would make late, back over what would sound twice): at once within
    // settlingTime of playback starting or moving, else once alignmentsToMove in a row find it further off
    // than inStepTolerance. Positions outside the played range, and times far from now (a clock that is not
    // the steady one), are left alone.
    void align(double seconds, HeardAt heardAt);

    void setGain(float gain);
    float gain() const;
    void setBoundaryTimes(std::vector<double> seconds);
    // 0 or less: no ticks.
    void setPeriodicInterval(double seconds);

    void mix(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt) override;

private:
    // A mixed stretch of the file: where it began and ended, and when its first frame is heard.
    struct HeardBlock {
        HeardAt heardAt;
        int64_t from = 0;
        int64_t to = 0;
        int frames = 0;
    };

    int64_t frameAt(double seconds) const;
    HeardAt heardAtFrame(HeardAt blockHeardAt, int frame) const;
    // Answers whether playback goes on.
    bool handleEnd(HeardAt heardAt);
    void applyAlignment(HeardAt heardAt);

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
    // The blocks mixed since the last seek that are not yet wholly heard, oldest first.
    std::deque<HeardBlock> m_heard;
    struct Alignment {
        int64_t frame;
        HeardAt heardAt;
    };
    std::optional<Alignment> m_alignment;
    // When playback that playAt() asked for is to be heard; none once it sounds.
    std::optional<HeardAt> m_startAt;
    // The frames mixed since playback started or moved, and the alignments in a row since then that found the
    // position off.
    int64_t m_mixedSinceMove = 0;
    int m_alignmentsOff = 0;
};

} // namespace platform
