#pragma once

#include "AudioFileDecoder.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

// A file's sound decoded ahead of its player on a thread of its own, into a bounded queue that the player's
// mix only copies from: the mix tells the thread from where, and over which range, to decode (a plan) and
// takes the decoded chunks in order; nothing it does waits for the file. The thread keeps up to a fixed length
// decoded ahead, follows a new plan at once (what it had decoded for the one before is left for the mix to
// drop), goes round a looping range by itself, and runs its owner's chores whenever it is woken, telling them
// why decoding failed last (empty while it has not).
class AudioReadAhead {
public:
    static constexpr int chunkFrames = 1024;

    // What the thread decodes: from the plan's frame on, to the range's end (the file's without one), then
    // from the range's start again if it loops. A plan of the same epoch as the one before only changes the
    // range, from where decoding stands.
    struct Range {
        int64_t start = 0;
        std::optional<int64_t> end;
        bool loops = false;
        bool operator==(const Range &) const = default;
    };
    struct Plan {
        uint64_t epoch = 0; // 0: none
        int64_t from = 0;
        Range range;
    };
    enum class ChunkKind : uint8_t {
        audio,
        end,    // the file ends at `frame`
        failed, // decoding failed at `frame` (see failure())
    };
    // Frames of the file from `frame` on, contiguous; the decoder's channels interleaved.
    struct Chunk {
        uint64_t epoch = 0;
        int64_t frame = 0;
        int frames = 0;
        ChunkKind kind = ChunkKind::audio;
        const float *samples = nullptr;
    };

    // The decoder's samples must be floats. Keeps `seconds` decoded ahead, at least a few chunks.
    using Chores = std::function<void(const QString &failure)>;
    AudioReadAhead(std::unique_ptr<AudioFileDecoder> decoder, double seconds, Chores chores = {});
    // Stops the thread, waiting for a read under way, unless the mixing thread lets it go: that one must never
    // wait, and the thread then ends by itself.
    ~AudioReadAhead();
    AudioReadAhead(const AudioReadAhead &) = delete;
    AudioReadAhead &operator=(const AudioReadAhead &) = delete;

    const AudioFileDecoder::Format &format() const;
    double duration() const;

    // ---- The mixing thread (one at a time) ----
    void plan(const Plan &plan);
    // The oldest decoded chunk; none while none is there.
    const Chunk *front();
    void pop();
    // For a pull by hand, which may wait: returns once chunks of `epoch` hold `frames` frames past the first
    // `skip` of the oldest, or an end or a failure of it is there, or the thread has decoded all of the plan,
    // or `limit` has passed.
    void waitFor(uint64_t epoch, int64_t frames, int64_t skip, std::chrono::milliseconds limit);

    // Any thread: has the thread run its chores.
    void wake();
    // Any thread: why decoding failed last; empty while it has not.
    QString failure() const;

private:
    struct Shared;
    std::shared_ptr<Shared> d;
    std::thread m_thread;
};

} // namespace platform
