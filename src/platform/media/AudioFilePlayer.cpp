/*
 * Mixes a decoded file into blocks of interleaved float samples, adding to what the block already
 * holds, while callers on other threads steer it. Callers change one settings record under a lock
 * and publish it whole; at the start of a block the mix takes the latest record and carries out
 * the requests whose numbers are new to it. Samples come from a read-ahead as chunks stamped with
 * an epoch, and raising the epoch makes what was queued before stale. The mix publishes its
 * position and recently mixed blocks, from which the current time is worked out. News such as an
 * end or a crossed boundary goes through a queue, and handlers run where that queue is drained,
 * not inside the mixing loop.
 */
#include "AudioFilePlayer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The format and duration are read in the initialisers because the body then moves the decoder
// into the read-ahead.
AudioFilePlayer::AudioFilePlayer(std::unique_ptr<AudioFileDecoder> decoder)
    : m_sampleRate(decoder->format().sampleRate), m_channelCount(decoder->format().channelCount),
      m_duration(decoder->duration()), m_news(std::make_shared<News>())
{
    // The callback holds its own share of the news, not a pointer to the player, so it stays valid
    // whatever becomes of the player's members.
    m_readAhead = std::make_unique<AudioReadAhead>(std::move(decoder), readAheadSeconds,
                                                   [news = m_news](const QString &failure) { news->deliver(failure); });
}

AudioFilePlayer::~AudioFilePlayer()
{
    {
        // Taking the mutex waits for a delivery under way on another thread; after this block no
        // handler is left to call. The lock is let go before the read-ahead is destroyed, so that
        // a delivery waiting for it can still finish.
        std::lock_guard lock(m_news->mutex);
        m_news->events = {};
    }
    m_readAhead.reset();
}

void AudioFilePlayer::News::deliver(const QString &failure)
{
    // The decoding thread and mixOffline both deliver, so the lock keeps the queue to one reader
    // at a time. It stays held while handlers run, which makes setEvents on another thread wait
    // for them.
    std::lock_guard lock(mutex);
    Event event;
    // An event is taken off the queue even when its handler is unset, so a handler set later does
    // not hear old news.
    while (queue.pop(event)) {
        switch (event.kind) {
        case EventKind::reachedEnd:
            if (events.reachedEnd)
                events.reachedEnd(event.heardAt);
            break;
        case EventKind::loopedAround:
            if (events.loopedAround)
                events.loopedAround(event.heardAt);
            break;
        case EventKind::loopFailed:
            if (events.loopFailed)
                events.loopFailed(event.heardAt);
            break;
        case EventKind::crossedBoundary:
            if (events.crossedBoundary)
                events.crossedBoundary(event.seconds, event.heardAt);
            break;
        case EventKind::periodicTick:
            if (events.periodicTick)
                events.periodicTick(event.heardAt);
            break;
        case EventKind::failed:
            if (events.failed)
                events.failed(failure);
            break;
        }
    }
}

void AudioFilePlayer::setEvents(Events events)
{
    std::lock_guard lock(m_news->mutex);
    m_news->events = std::move(events);
}

double AudioFilePlayer::duration() const
{
    return m_duration;
}

// Rounds to the nearest frame: 1.5 s at 48000 Hz is frame 72000. Negative, infinite and NaN times
// become frame 0, and the cap of 1e9 seconds keeps the product well inside 64 bits.
int64_t AudioFilePlayer::frameAt(double seconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 0;
    return std::llround(std::min(seconds, 1e9) * m_sampleRate);
}

AudioFilePlayer::HeardAt AudioFilePlayer::heardAtFrame(HeardAt blockHeardAt, int frame) const
{
    // Frame 480 at 48000 Hz is heard 10 ms after the block's start. The frame is widened first,
    // since the product with a thousand million would overflow an int from frame 3 on.
    return blockHeardAt + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::nanoseconds(int64_t(frame) * 1'000'000'000 / m_sampleRate));
}

// ---- Callers ----

uint64_t AudioFilePlayer::nextNumber()
{
    // All kinds of request share this one counter, so their numbers tell both their order and
    // whether the mix has seen them. Call it with the caller lock held.
    return ++m_settings.lastNumber;
}

void AudioFilePlayer::publishSettings()
{
    // The whole record goes out each time, so the mix may miss a publication without losing a
    // setting. Of two seeks made before the next block, only the second is carried out.
    m_settingsToMix.publish(m_settings);
}

// Call with the caller lock held: the update changes the reading side, and the reference holds
// good only until the next update.
const AudioFilePlayer::Played &AudioFilePlayer::played() const
{
    m_playedFromMix.update();
    return m_playedFromMix.front();
}

void AudioFilePlayer::setStartTime(double seconds)
{
    std::lock_guard lock(m_callerLock);
    m_settings.startFrame = frameAt(seconds);
    publishSettings();
}

void AudioFilePlayer::setEndTime(std::optional<double> seconds)
{
    std::lock_guard lock(m_callerLock);
    m_settings.endFrame = seconds ? std::optional<int64_t>(frameAt(*seconds)) : std::nullopt;
    publishSettings();
}

void AudioFilePlayer::setLoops(bool loops)
{
    std::lock_guard lock(m_callerLock);
    m_settings.loops = loops;
    publishSettings();
}

void AudioFilePlayer::play()
{
    std::lock_guard lock(m_callerLock);
    m_settings.playing = true;
    m_settings.transportNumber = nextNumber();
    publishSettings();
}

void AudioFilePlayer::playAt(double seconds, HeardAt heardAt)
{
    std::lock_guard lock(m_callerLock);
    m_settings.playing = true;
    // The start has a number of its own and leaves the transport number alone, so the mix handles
    // it as a timed start and not as a plain play.
    m_settings.playAt = Request{nextNumber(), frameAt(seconds), heardAt};
    publishSettings();
}

void AudioFilePlayer::pause()
{
    std::lock_guard lock(m_callerLock);
    m_settings.playing = false;
    m_settings.transportNumber = nextNumber();
    publishSettings();
}

bool AudioFilePlayer::isPlaying() const
{
    std::lock_guard lock(m_callerLock);
    const Played &mixed = played();
    // The mix's word once it has taken the last start or pause (it pauses by itself at an end).
    if (mixed.lastNumber >= std::max(m_settings.transportNumber, m_settings.playAt.number))
        return mixed.playing;
    return m_settings.playing;
}

void AudioFilePlayer::seek(double seconds)
{
    std::lock_guard lock(m_callerLock);
    m_settings.seek = Request{nextNumber(), frameAt(seconds), {}};
    publishSettings();
}

// Answers what is heard now, not what was mixed last. A move the mix has not taken yet answers
// with its target; otherwise the time is reckoned from the latest block already due. With a block
// from frame 48000 that became due 5 ms ago at 48000 Hz, 240 frames have passed and the answer is
// 1.005 s.
double AudioFilePlayer::currentTime() const
{
    std::lock_guard lock(m_callerLock);
    const Played &mixed = played();
    const Request &moved = m_settings.seek.number > m_settings.playAt.number ? m_settings.seek : m_settings.playAt;
    if (moved.number > mixed.lastNumber)
        return static_cast<double>(moved.frame) / m_sampleRate;
    const HeardAt now = Clock::now();
    const HeardBlock *heard = nullptr;
    for (size_t index = 0; index < mixed.blockCount; ++index) {
        if (mixed.blocks[index].heardAt > now)
            break;
        heard = &mixed.blocks[index];
    }
    if (!heard) {
        // Nothing mixed has reached the listener yet: the position where this stretch of playback began.
        return static_cast<double>(mixed.blockCount == 0 ? mixed.position : mixed.blocks[0].from) / m_sampleRate;
    }
    const auto elapsed = std::chrono::duration<double>(now - heard->heardAt).count() * m_sampleRate;
    // The block's frame count is what really sounded, so after a pause or a gap in decoding the
    // time stands at the block's end instead of running on.
    if (elapsed >= heard->frames)
        return static_cast<double>(heard->to) / m_sampleRate;
    // A block that looped or moved on its way is heard at its start until it is heard whole.
    const bool straight = heard->to - heard->from == heard->frames;
    return static_cast<double>(straight ? heard->from + int64_t(elapsed) : heard->from) / m_sampleRate;
}

void AudioFilePlayer::align(double seconds, HeardAt heardAt)
{
    // Dropped here because frameAt would turn such a time into frame 0 and pull playback to the
    // start.
    if (!std::isfinite(seconds))
        return;
    std::lock_guard lock(m_callerLock);
    m_settings.align = Request{nextNumber(), frameAt(seconds), heardAt};
    publishSettings();
}

void AudioFilePlayer::setGain(float gain)
{
    std::lock_guard lock(m_callerLock);
    // Negative, infinite and NaN gains become silence, so no such factor reaches the samples.
    m_settings.gain = std::isfinite(gain) && gain > 0.0f ? gain : 0.0f;
    publishSettings();
}

float AudioFilePlayer::gain() const
{
    std::lock_guard lock(m_callerLock);
    return m_settings.gain;
}

void AudioFilePlayer::setBoundaryTimes(std::vector<double> seconds)
{
    std::lock_guard lock(m_callerLock);
    // Frames and times run parallel by index: the mix compares frames but reports the caller's own
    // time, free of rounding.
    m_settings.boundaryFrames.clear();
    for (const double time : seconds)
        m_settings.boundaryFrames.push_back(frameAt(time));
    m_settings.boundaryTimes = std::move(seconds);
    publishSettings();
}

void AudioFilePlayer::setPeriodicInterval(double seconds)
{
    std::lock_guard lock(m_callerLock);
    // Zero turns ticks off. A tiny interval is raised to one frame, for 0.00001 s at 48000 Hz
    // rounds to 0 and would otherwise count as off.
    m_settings.periodFrames = seconds > 0.0 && std::isfinite(seconds) ? std::max<int64_t>(1, frameAt(seconds)) : 0;
    // A new number restarts the count towards the next tick, even when the interval is the same as
    // before.
    m_settings.periodNumber = nextNumber();
    publishSettings();
}

// ---- The mix ----

void AudioFilePlayer::takeSettings()
{
    // With nothing new published, the record taken last stays in front and its requests are not
    // repeated.
    if (!m_settingsToMix.update())
        return;
    // Read in place, so that the mix copies no list; it stays the mix's until the next update.
    const Settings &taken = m_settingsToMix.front();
    const uint64_t before = m_takenNumber;
    m_takenNumber = taken.lastNumber;
    if (taken.periodNumber > before)
        m_sincePeriod = 0;
    enum class Kind { seek, playAt, transport, align };
    std::array<std::pair<uint64_t, Kind>, 4> requests{{{taken.seek.number, Kind::seek},
                                                       {taken.playAt.number, Kind::playAt},
                                                       {taken.transportNumber, Kind::transport},
                                                       {taken.align.number, Kind::align}}};
    // Requests are handled in the order of their numbers. If 4 was the last number taken and the
    // record holds transport 5, seek 6 and align 2, the transport comes first, then the seek, and
    // the alignment is skipped as old.
    std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[number, kind] : requests) {
        if (number <= before)
            continue;
        switch (kind) {
        case Kind::seek:
            moveTo(taken.seek.frame);
            // Lets the next end loop again, even when nothing sounds between the move and that
            // end.
            m_playedSinceLoop = true;
            m_mixedSinceMove = 0;
            m_alignmentsOff = 0;
            // A playing player sounds from the new position at once.
            m_startAt.reset();
            // What was mixed before is no longer where the player stands.
            m_played.blockCount = 0;
            break;
        case Kind::playAt:
            startAt(taken.playAt);
            break;
        case Kind::transport:
            if (taken.playing && !m_playing) {
                // Gain glides only while sound runs on; a start begins at the gain set.
                m_appliedGain = taken.gain;
                m_mixedSinceMove = 0;
                m_alignmentsOff = 0;
            }
            if (!taken.playing)
                m_startAt.reset();
            m_playing = taken.playing;
            break;
        case Kind::align:
            // A start still to come is already placed where it is to be heard.
            if (!m_startAt)
                m_alignment = taken.align;
            break;
        }
    }
    // Nothing sounds while paused, so the gain can jump without a glide.
    if (!m_playing)
        m_appliedGain = taken.gain;
    // Epoch 0 means nothing has been planned yet. A move among the requests above may already have
    // begun the first epoch.
    if (m_epoch == 0)
        decodeFromPosition();
    else if (range() != m_plannedRange) {
        // The decoding carries on from where it stands over the new range.
        m_plannedRange = range();
        // The epoch is kept, so chunks already decoded stay usable; chunkAtPosition notices if
        // they no longer fit the position.
        m_readAhead->plan(AudioReadAhead::Plan{m_epoch, m_position, m_plannedRange});
    }
}

void AudioFilePlayer::startAt(const Request &request)
{
    // A player already sounding ignores a timed start, whereas one still waiting for its start
    // takes the new one in its place.
    if (m_playing && !m_startAt)
        return;
    if (!m_playing)
        m_appliedGain = m_settingsToMix.front().gain;
    moveTo(request.frame);
    m_playedSinceLoop = true;
    m_mixedSinceMove = 0;
    m_alignmentsOff = 0;
    m_alignment.reset();
    m_played.blockCount = 0;
    m_startAt = request.heardAt;
    m_playing = true;
}

AudioReadAhead::Range AudioFilePlayer::range() const
{
    const Settings &taken = m_settingsToMix.front();
    return AudioReadAhead::Range{taken.startFrame, taken.endFrame, taken.loops};
}

void AudioFilePlayer::moveTo(int64_t frame)
{
    // Before the first epoch even a move to the same frame must go on, as it is what starts the
    // decoding.
    if (m_epoch != 0 && frame == m_position)
        return;
    // Ahead within what is decoded: no decoding anew.
    if (m_epoch != 0 && frame > m_position && skipDecoded(frame - m_position)) {
        m_position = frame;
        return;
    }
    // A skip that failed midway may have dropped chunks, which does no harm: the new epoch makes
    // the remaining ones stale too.
    m_position = frame;
    decodeFromPosition();
}

// Uses up queued chunks without sounding them. With 24 frames left in the front chunk, a skip of
// 100 takes those, pops the chunk and takes 76 from the next. It leaves m_position to the caller
// and answers false when the queue runs dry or does not carry straight on.
bool AudioFilePlayer::skipDecoded(int64_t frames)
{
    int64_t at = m_position;
    while (frames > 0) {
        const AudioReadAhead::Chunk *chunk = m_readAhead->front();
        if (!chunk)
            return false;
        if (chunk->epoch != m_epoch) {
            popChunk();
            continue;
        }
        if (chunk->kind != AudioReadAhead::ChunkKind::audio || chunk->frame + m_chunkOffset != at)
            return false;
        const int take = int(std::min<int64_t>(frames, chunk->frames - m_chunkOffset));
        m_chunkOffset += take;
        at += take;
        frames -= take;
        if (m_chunkOffset >= chunk->frames)
            popChunk();
    }
    return true;
}

void AudioFilePlayer::decodeFromPosition()
{
    // Stale chunks are not cleared here; they are popped as they come to the front.
    ++m_epoch;
    m_plannedRange = range();
    m_chunkOffset = 0;
    m_readAhead->plan(AudioReadAhead::Plan{m_epoch, m_position, m_plannedRange});
}

// Answers the front chunk only if its next unread frame is the player's position. Null means
// nothing is ready yet, possibly because decoding has just been started anew.
const AudioReadAhead::Chunk *AudioFilePlayer::chunkAtPosition()
{
    for (;;) {
        const AudioReadAhead::Chunk *chunk = m_readAhead->front();
        if (!chunk)
            return nullptr;
        if (chunk->epoch != m_epoch) {
            popChunk();
            continue;
        }
        if (chunk->frame + m_chunkOffset == m_position)
            return chunk;
        // Decoded elsewhere (round a range that changed since, or not round one that did): anew from here.
        decodeFromPosition();
        return nullptr;
    }
}

void AudioFilePlayer::popChunk()
{
    m_readAhead->pop();
    // The offset counts into the front chunk, so it must go back to 0 with each pop.
    m_chunkOffset = 0;
}

bool AudioFilePlayer::handleEnd(HeardAt heardAt)
{
    const Settings &taken = m_settingsToMix.front();
    const bool emptyRange = taken.endFrame && *taken.endFrame <= taken.startFrame;
    // Going round needs something played since the last loop. Without that rule a range that
    // yields no audio, such as one starting past the track's end, would loop forever inside a
    // single block; it stops with loopFailed instead.
    if (taken.loops && !emptyRange && m_playedSinceLoop) {
        m_playedSinceLoop = false;
        // The decoding goes round by itself.
        m_position = taken.startFrame;
        tell(EventKind::loopedAround, heardAt);
        return true;
    }
    m_playing = false;
    tell(taken.loops ? EventKind::loopFailed : EventKind::reachedEnd, heardAt);
    return false;
}

void AudioFilePlayer::applyAlignment(HeardAt heardAt)
{
    if (!m_alignment)
        return;
    const Request alignment = *m_alignment;
    // An alignment is used once, whether or not it leads to a move.
    m_alignment.reset();
    const double offset = std::chrono::duration<double>(heardAt - alignment.heardAt).count();
    // A clock other than the steady one (an engine stepped by hand) says nothing about the device's queue.
    if (!(std::abs(offset) < 2.0))
        return;
    const Settings &taken = m_settingsToMix.front();
    // If frame 48000 was to be heard 10 ms before this block at 48000 Hz, the block should begin
    // at frame 48480.
    int64_t expected = alignment.frame + std::llround(offset * m_sampleRate);
    const int64_t end = taken.endFrame.value_or(std::llround(m_duration * m_sampleRate));
    const int64_t length = end - taken.startFrame;
    int64_t away = expected - m_position;
    if (taken.loops && length > 0) {
        // The remainder keeps its sign in C++, hence the added length. In a loop from 1000 to
        // 5000, an expected 5200 wraps to 1200; from position 4900 that is 300 frames ahead across
        // the seam, not 3700 back.
        expected = taken.startFrame + ((expected - taken.startFrame) % length + length) % length;
        away = ((expected - m_position) % length + length) % length;
        if (away > length / 2)
            away -= length;
    }
    if (expected < taken.startFrame || expected >= end)
        return;
    // Soon after a start or seek one alignment out of tolerance moves the player. Once settled, it
    // takes alignmentsToMove of them in a row, and one within tolerance clears the count, so a
    // single stray reading causes no jump.
    const bool settled = m_mixedSinceMove >= std::llround(settlingTime * m_sampleRate);
    if (std::abs(away) <= std::llround((settled ? inStepTolerance : alignmentTolerance) * m_sampleRate)) {
        m_alignmentsOff = 0;
        return;
    }
    if (settled && ++m_alignmentsOff < alignmentsToMove)
        return;
    m_alignmentsOff = 0;
    moveTo(expected);
    m_playedSinceLoop = true;
}

void AudioFilePlayer::tell(EventKind kind, HeardAt heardAt, double seconds)
{
    // Handed on by the decoding thread, which a full queue (a thread held up for long) makes drop the news.
    if (m_news->queue.push(Event{kind, seconds, heardAt}))
        m_readAhead->wake();
}

void AudioFilePlayer::publishPlayed()
{
    // Tells callers which requests these values already reflect; isPlaying and currentTime answer
    // from the settings for newer ones.
    m_played.lastNumber = m_takenNumber;
    m_played.playing = m_playing;
    m_played.position = m_position;
    m_playedFromMix.publish(m_played);
}

void AudioFilePlayer::mix(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt)
{
    mixBlock(accumulator, frames, channelCount, sampleRate, heardAt, false);
}

void AudioFilePlayer::mixOffline(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt)
{
    mixBlock(accumulator, frames, channelCount, sampleRate, heardAt, true);
    // Before it returns, as a pull by hand expects of its news.
    m_news->deliver(m_readAhead->failure());
}

void AudioFilePlayer::mixBlock(float *accumulator, int frames, int channelCount, int sampleRate, HeardAt heardAt,
                               bool waits)
{
    // Comes before the check for playing, so a seek made while paused still takes effect and is
    // published.
    takeSettings();
    if (!m_playing || frames <= 0 || channelCount != m_channelCount || sampleRate != m_sampleRate) {
        publishPlayed();
        return;
    }
    if (m_startAt) {
        // Silent up to the start's frame; a start already past sounds at once.
        const int64_t wait = std::llround(std::chrono::duration<double>(*m_startAt - heardAt).count() * m_sampleRate);
        // The start lies beyond this block and is kept for a later one. Otherwise, a start due in
        // 4 ms at 48000 Hz skips 192 frames of a 480-frame block and mixes the other 288.
        if (wait >= frames) {
            publishPlayed();
            return;
        }
        m_startAt.reset();
        if (wait > 0) {
            accumulator += size_t(wait) * size_t(channelCount);
            frames -= int(wait);
            heardAt = heardAtFrame(heardAt, int(wait));
        }
    }
    // Must follow the wait above, so that heardAt belongs to the first frame that sounds, and
    // precede blockStart, since it may move the position.
    applyAlignment(heardAt);
    m_mixedSinceMove += frames;
    const Settings &taken = m_settingsToMix.front();
    const int64_t blockStart = m_position;
    const float startGain = m_appliedGain;
    // The gain glides across the block to avoid a click. From 0 to 1 over four frames it gives 0,
    // 0.25, 0.5 and 0.75, and the next block begins at 1.
    const float gainStep = (taken.gain - startGain) / static_cast<float>(frames);
    int done = 0;
    while (done < frames && m_playing) {
        // Checked before looking for a chunk, so an end time set behind the position takes effect
        // at once.
        if (taken.endFrame && m_position >= *taken.endFrame) {
            handleEnd(heardAtFrame(heardAt, done));
            continue;
        }
        const AudioReadAhead::Chunk *chunk = chunkAtPosition();
        if (!chunk && waits) {
            // The epoch and offset are read only now because chunkAtPosition may just have begun a
            // new epoch. If the wait brings nothing, the rest of the block stays silent.
            m_readAhead->waitFor(m_epoch, frames - done, m_chunkOffset, std::chrono::seconds(5));
            chunk = chunkAtPosition();
        }
        // Not decoded yet: silent where it stands.
        if (!chunk)
            break;
        if (chunk->kind == AudioReadAhead::ChunkKind::end) {
            popChunk();
            handleEnd(heardAtFrame(heardAt, done));
            continue;
        }
        if (chunk->kind == AudioReadAhead::ChunkKind::failed) {
            popChunk();
            m_playing = false;
            tell(EventKind::failed, heardAtFrame(heardAt, done));
            break;
        }
        // The piece is the least of the room left, the rest of the chunk and the way to the end
        // time: with 480, 300 and 100 frames it is 100.
        int got = std::min(frames - done, chunk->frames - m_chunkOffset);
        if (taken.endFrame)
            got = int(std::min<int64_t>(got, *taken.endFrame - m_position));
        m_playedSinceLoop = true;
        const float *in = chunk->samples + size_t(m_chunkOffset) * size_t(channelCount);
        float *out = accumulator + size_t(done) * size_t(channelCount);
        for (int frame = 0; frame < got; ++frame) {
            const float gain = startGain + gainStep * static_cast<float>(done + frame);
            for (int channel = 0; channel < channelCount; ++channel) {
                const size_t i = size_t(frame) * size_t(channelCount) + size_t(channel);
                out[i] += in[i] * gain;
            }
        }
        const int64_t from = m_position;
        m_position += got;
        m_chunkOffset += got;
        if (m_chunkOffset >= chunk->frames)
            popChunk();
        // The piece includes its first frame but not the one after its last, so a boundary where
        // two pieces meet is told once. For frames 960 to 1439, a boundary at 1440 belongs to the
        // next piece.
        for (size_t i = 0; i < taken.boundaryFrames.size(); ++i) {
            if (taken.boundaryFrames[i] >= from && taken.boundaryFrames[i] < m_position)
                tell(EventKind::crossedBoundary, heardAtFrame(heardAt, done + int(taken.boundaryFrames[i] - from)),
                     taken.boundaryTimes[i]);
        }
        if (taken.periodFrames > 0) {
            // Counts frames played, not time passed, so pauses and gaps do not bring a tick
            // nearer. With a period of 1000, 900 counted and 480 new frames, the tick falls 100
            // frames into the piece and 380 carry over.
            m_sincePeriod += got;
            while (m_sincePeriod >= taken.periodFrames) {
                m_sincePeriod -= taken.periodFrames;
                tell(EventKind::periodicTick, heardAtFrame(heardAt, done + got - int(m_sincePeriod)));
            }
        }
        done += got;
    }
    m_appliedGain = taken.gain;
    // Blocks before the one heard now are of no more use; a device that never plays keeps a bounded list.
    auto &blocks = m_played.blocks;
    size_t &count = m_played.blockCount;
    // The list is full, so the oldest block makes room for the new one.
    if (count == blocks.size()) {
        std::move(blocks.begin() + 1, blocks.end(), blocks.begin());
        --count;
    }
    // Fewer frames than asked for are recorded when decoding ran dry or playback stopped; a span
    // that differs from that count marks a loop for currentTime.
    blocks[count++] = HeardBlock{heardAt, blockStart, m_position, done};
    const HeardAt now = Clock::now();
    size_t stale = 0;
    // A block is stale once the one after it is due. Of blocks due 20 ms ago, 10 ms ago and in 1
    // ms, only the first goes, as the second is the one being heard.
    while (count - stale > 1 && blocks[stale + 1].heardAt <= now)
        ++stale;
    if (stale > 0) {
        std::move(blocks.begin() + long(stale), blocks.begin() + long(count), blocks.begin());
        count -= stale;
    }
    publishPlayed();
}

} // namespace platform
