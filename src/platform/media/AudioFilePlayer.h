#pragma once

#include "AudioFileDecoder.h"
#include "AudioReadAhead.h"
#include "AudioSource.h"
#include "SpscQueue.h"
#include "TripleBuffer.h"

#include <array>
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
// the frames mixed by the device's queue.
//
// The file is read and decoded ahead on a thread of the player's own (AudioReadAhead), and the mix only
// copies from what is decoded: a slow read or a busy thread elsewhere never holds the sound device up.
// Neither does a caller: the calls hand their settings and requests to the mix without a lock it would wait
// on, the mix takes them at its next block and hands back what it played the same way. A seek, or any move
// of the position, drops what was decoded ahead and decodes from the new place; while that is not decoded
// yet the player waits, silent, where it stands. Events are called on the player's own thread (by a pull by
// hand, before it returns): they must only hand the news on, never call back.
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
    // How much of the file is decoded ahead of what is mixed: more than a slow disk holds a read up.
    static constexpr double readAheadSeconds = 1.0;

    // The decoder's format must be the mixer's: its rate and channel count, float samples.
    explicit AudioFilePlayer(std::unique_ptr<AudioFileDecoder> decoder);
    // Says nothing more once it begins; may be let go on the mixing thread.
    ~AudioFilePlayer() override;

    // Waits for news being handed on: once it returns, the events before are not called any more.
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
    // A pull by hand waits for the decoding of what it mixes.
    void mixOffline(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt) override;

private:
    // A mixed stretch of the file: where it began and ended, and when its first frame is heard.
    struct HeardBlock {
        HeardAt heardAt;
        int64_t from = 0;
        int64_t to = 0;
        int frames = 0;
    };
    // What the callers ask for, handed to the mix whole. Requests carry the number of the call that made
    // them (0: none yet), so that the mix takes each once and in the order they came.
    struct Request {
        uint64_t number = 0;
        int64_t frame = 0;
        HeardAt heardAt;
    };
    struct Settings {
        int64_t startFrame = 0;
        std::optional<int64_t> endFrame;
        bool loops = false;
        float gain = 1.0f;
        std::vector<int64_t> boundaryFrames;
        std::vector<double> boundaryTimes;
        int64_t periodFrames = 0;
        uint64_t periodNumber = 0;
        bool playing = false;
        uint64_t transportNumber = 0; // play() and pause()
        Request seek;
        Request playAt;
        Request align;
        uint64_t lastNumber = 0;
    };
    // What the mix played, handed back whole after each block.
    static constexpr size_t heardBlockCount = 64;
    struct Played {
        uint64_t lastNumber = 0; // the requests up to this one are taken
        bool playing = false;
        int64_t position = 0;
        // Oldest first: the blocks not yet wholly heard, and the one before them.
        std::array<HeardBlock, heardBlockCount> blocks{};
        size_t blockCount = 0;
    };
    enum class EventKind : uint8_t { reachedEnd, loopedAround, loopFailed, crossedBoundary, periodicTick, failed };
    struct Event {
        EventKind kind = EventKind::reachedEnd;
        double seconds = 0.0;
        HeardAt heardAt;
    };
    // Shared with the decoding thread, which hands the news on (a pull by hand does so itself) and may outlive
    // the player. The lock makes one at a time take from the queue.
    struct News {
        std::mutex mutex;
        Events events;
        SpscQueue<Event> queue{256};
        void deliver(const QString &failure);
    };

    int64_t frameAt(double seconds) const;
    HeardAt heardAtFrame(HeardAt blockHeardAt, int frame) const;
    // ---- Callers (under m_callerLock) ----
    uint64_t nextNumber();
    void publishSettings();
    const Played &played() const;
    // ---- The mix ----
    void mixBlock(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt, bool waits);
    void takeSettings();
    void startAt(const Request &request);
    void moveTo(int64_t frame);
    // Skips this many decoded frames from the position on; false when fewer of them are decoded in a row.
    bool skipDecoded(int64_t frames);
    void decodeFromPosition();
    AudioReadAhead::Range range() const;
    // The chunk holding the position, dropping what lies before it; none while it is not decoded yet.
    const AudioReadAhead::Chunk *chunkAtPosition();
    void popChunk();
    // Answers whether playback goes on.
    bool handleEnd(HeardAt heardAt);
    void applyAlignment(HeardAt heardAt);
    void tell(EventKind kind, HeardAt heardAt, double seconds = 0.0);
    void publishPlayed();

    const int m_sampleRate;
    const int m_channelCount;
    const double m_duration;
    std::shared_ptr<News> m_news;
    std::unique_ptr<AudioReadAhead> m_readAhead;

    // Callers' side.
    mutable std::mutex m_callerLock;
    Settings m_settings;
    TripleBuffer<Settings> m_settingsToMix;
    mutable TripleBuffer<Played> m_playedFromMix;

    // The mix's own.
    Settings m_taken;
    uint64_t m_takenNumber = 0;
    int64_t m_position = 0;
    bool m_playing = false;
    float m_appliedGain = 1.0f;
    // False right after a loop went back to the start: a second end with nothing played would spin.
    bool m_playedSinceLoop = true;
    int64_t m_sincePeriod = 0;
    // The plan the decoding follows, and how far into the oldest decoded chunk the mix has taken.
    uint64_t m_epoch = 0;
    AudioReadAhead::Range m_plannedRange;
    int m_chunkOffset = 0;
    std::optional<Request> m_alignment;
    // When playback that playAt() asked for is to be heard; none once it sounds.
    std::optional<HeardAt> m_startAt;
    // The frames mixed since playback started or moved, and the alignments in a row since then that found the
    // position off.
    int64_t m_mixedSinceMove = 0;
    int m_alignmentsOff = 0;
    Played m_played;
};

} // namespace platform
