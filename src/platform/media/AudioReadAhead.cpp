/*
 * Runs the decoding thread and the two lock-free paths between it and the mix: plans go in through
 * a triple buffer, chunks come out through a queue whose slots each own a stretch of one sample
 * buffer. The thread takes the newest plan, decodes one chunk at a time, and sleeps on a wake
 * count when the queue is full or the plan is done. A new plan, a popped chunk, an explicit wake
 * or the destructor raises that count. Everything lives in a shared state that the thread holds
 * too, so it can outlast the handle.
 */
#include "AudioReadAhead.h"

#include "AudioFileError.h"
#include "SpscQueue.h"
#include "TripleBuffer.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace platform {

// What the thread and the handle share: the thread may outlive the handle (see the destructor).
struct AudioReadAhead::Shared {
    // Members are initialised in the order they are declared, so the decoder must stay ahead of
    // the format and duration read from it. One second at 48000 Hz is 46.875 chunks, rounded up to
    // 47, plus one: 48 asked for.
    Shared(std::unique_ptr<AudioFileDecoder> made, double seconds, Chores work)
        : decoder(std::move(made)), format(decoder->format()), duration(decoder->duration()),
          chunks(size_t(std::max(4.0, std::ceil(seconds * format.sampleRate / chunkFrames) + 1.0))),
          chores(std::move(work))
    {
        // Sized by the queue's own capacity, because decodeNext() finds a chunk's samples by its
        // slot index.
        samples.resize(chunks.capacity() * size_t(chunkFrames) * size_t(format.channelCount));
    }

    std::unique_ptr<AudioFileDecoder> decoder;
    const AudioFileDecoder::Format format;
    const double duration;
    SpscQueue<Chunk> chunks;
    // The chunks' samples, chunkFrames frames a slot.
    std::vector<float> samples;
    TripleBuffer<Plan> plans;
    const Chores chores;
    std::atomic<uint32_t> wakes{0};
    std::atomic<bool> stopping{false};
    // The epoch of the plan the thread has decoded all of.
    std::atomic<uint64_t> finishedEpoch{0};
    std::atomic<std::thread::id> mixingThread{};
    mutable std::mutex failureLock;
    QString failure;

    QString lastFailure() const
    {
        std::lock_guard lock(failureLock);
        return failure;
    }

    // The thread's own.
    Plan current;
    int64_t position = 0;
    bool finished = true;
    // False right after going round: a pass that yields nothing would go round for ever.
    bool passHasSound = true;

    void wake()
    {
        wakes.fetch_add(1, std::memory_order_release);
        wakes.notify_one();
    }

    void run()
    {
        for (;;) {
            // Read before any work: a wake that comes during the pass changes the count, so the
            // wait below returns at once instead of missing it.
            const uint32_t seen = wakes.load(std::memory_order_acquire);
            if (stopping.load(std::memory_order_acquire))
                return;
            if (chores)
                chores(lastFailure());
            takePlan();
            if (!finished && decodeNext())
                continue;
            wakes.wait(seen, std::memory_order_acquire);
        }
    }

    void takePlan()
    {
        if (!plans.update())
            return;
        const Plan &next = plans.front();
        // A new epoch moves the decoder. The same epoch keeps the position, and clearing
        // `finished` lets decoding go on if the range has grown.
        if (next.epoch != current.epoch) {
            current = next;
            position = next.from;
            decoder->seek(position);
            passHasSound = true;
        } else {
            current.range = next.range;
        }
        finished = current.epoch == 0;
        finishedEpoch.store(0, std::memory_order_release);
    }

    void finish()
    {
        finished = true;
        finishedEpoch.store(current.epoch, std::memory_order_release);
    }

    // Decodes one chunk or goes round the range; false when the queue is full or all is decoded.
    bool decodeNext()
    {
        const Range &range = current.range;
        if (range.end && position >= *range.end) {
            // The mix ends the range itself, or goes round it.
            if (range.loops && *range.end > range.start && passHasSound) {
                goRound();
                return true;
            }
            finish();
            return false;
        }
        // With no free slot the thread goes to sleep until pop() frees one and wakes it.
        Chunk *chunk = chunks.slotToFill();
        if (!chunk)
            return false;
        float *samples =
            this->samples.data() + chunks.indexOf(chunk) * size_t(chunkFrames) * size_t(format.channelCount);
        *chunk = Chunk{current.epoch, position, 0, ChunkKind::audio, samples};
        int wanted = chunkFrames;
        // Stops exactly at the range's end: at position 47800 with the end at 48000, only 200
        // frames are read.
        if (range.end)
            wanted = int(std::min<int64_t>(wanted, *range.end - position));
        try {
            chunk->frames = decoder->read(samples, wanted);
        } catch (const AudioFileError &error) {
            {
                // Stored before the chunk is committed, so that whoever sees the failed chunk
                // finds its reason. Returning true then sends run() round once more, which hands
                // the text to the chores before the thread sleeps.
                std::lock_guard lock(failureLock);
                failure = QString::fromStdString(error.what());
            }
            chunk->kind = ChunkKind::failed;
            chunks.commit();
            finish();
            return true;
        }
        // No frames means the file ended, perhaps before the range does. The end chunk is queued
        // even when looping, so the mix learns where the file stops.
        if (chunk->frames == 0) {
            chunk->kind = ChunkKind::end;
            chunks.commit();
            if (range.loops && passHasSound && (!range.end || *range.end > range.start))
                goRound();
            else
                finish();
            return true;
        }
        chunks.commit();
        position += chunk->frames;
        passHasSound = true;
        return true;
    }

    // The flag stays false until a chunk with frames is decoded. If the new pass yields nothing,
    // as when the start lies past the file's end, decodeNext() finishes instead of going round
    // again.
    void goRound()
    {
        position = current.range.start;
        decoder->seek(position);
        passHasSound = false;
    }
};

AudioReadAhead::AudioReadAhead(std::unique_ptr<AudioFileDecoder> decoder, double seconds, Chores chores)
    : d(std::make_shared<Shared>(std::move(decoder), seconds, std::move(chores)))
{
    m_thread = std::thread([shared = d] {
        pthread_setname_np(pthread_self(), "SVAudioDecode");
        shared->run();
    });
}

AudioReadAhead::~AudioReadAhead()
{
    d->stopping.store(true, std::memory_order_release);
    d->wake();
    // The id is that of the last thread to call front(). Before any such call it equals no running
    // thread's, so the destructor joins.
    if (std::this_thread::get_id() == d->mixingThread.load(std::memory_order_relaxed))
        m_thread.detach();
    else
        m_thread.join();
}

const AudioFileDecoder::Format &AudioReadAhead::format() const
{
    return d->format;
}

double AudioReadAhead::duration() const
{
    return d->duration;
}

void AudioReadAhead::plan(const Plan &plan)
{
    d->plans.publish(plan);
    d->wake();
}

const AudioReadAhead::Chunk *AudioReadAhead::front()
{
    d->mixingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return d->chunks.front();
}

void AudioReadAhead::pop()
{
    d->chunks.pop();
    d->wake();
}

void AudioReadAhead::waitFor(uint64_t epoch, int64_t frames, int64_t skip, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Starts below zero for the frames already taken: with skip 1000, one chunk of 1024 counts
        // as 24, so a wait for 512 needs a second chunk. Chunks of other epochs count for nothing.
        int64_t queued = -skip;
        bool complete = d->finishedEpoch.load(std::memory_order_acquire) == epoch;
        for (size_t ahead = 0; const Chunk *chunk = d->chunks.peek(ahead); ++ahead) {
            if (chunk->epoch != epoch)
                continue;
            if (chunk->kind != ChunkKind::audio)
                complete = true;
            queued += chunk->frames;
        }
        // A full queue takes no more; the mix has what there is.
        if (complete || queued >= frames || d->chunks.peek(d->chunks.capacity() - 1) ||
            std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void AudioReadAhead::wake()
{
    d->wake();
}

QString AudioReadAhead::failure() const
{
    return d->lastFailure();
}

} // namespace platform
