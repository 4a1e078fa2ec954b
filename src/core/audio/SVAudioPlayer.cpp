/*
 * Turns one audio file into a track in the mixer and steers that track through a small state
 * machine. load() opens a decoder, prepare() wraps it in a track and swaps it in, and
 * playerItemDidPreload() makes the player ready or carries out a start requested earlier.
 * Transport calls then act on the track and tell the delegate, while news from the track's own
 * thread comes back through onMain() to the main queue. Late news is dropped by three marks: the
 * load generation, the transport epoch and the shared Life record. Where several locks are held at
 * once, they are taken in the order Life mutex, m_lock, m_trackLock; keep to it, or two threads
 * can block each other.
 */
#include "SVAudioPlayer.h"

#include "SVAudioMixer.h"
#include "SVEngineError.h"
#include "model/SVModelPreferences.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFilePlayer.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Positions count as equal at the microsecond, the resolution of the player's media times.
bool sameTime(double a, double b)
{
    // Both values are rounded to whole microseconds and then compared, so this is a grid and not a
    // tolerance: 1.0000004 equals 1.0 (both 1000000), while 1.0000006 becomes 1000001 and differs.
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

void registerMasterVolumeDefault()
{
    // The static's initializer runs once, even when several threads arrive together; the comma
    // operator drops the call's result and leaves true to store. Both master volume accessors come
    // through here first, so the default is registered before the preference is read or written.
    static const bool registered = (platform::prefs().registerDefaults(SVModelPreferences::shared()), true);
    (void)registered;
}

} // namespace

SVAudioPlayer::SVAudioPlayer(std::shared_ptr<SVAudioMixer> mixer)
    : m_mixer(mixer ? std::move(mixer) : SVAudioMixer::shared())
{
}

// The delegating constructor has finished by the time this body runs, so a throw from here still
// runs the destructor. m_delegate is empty at that point, so the delegate hears nothing of a
// player that failed to open.
SVAudioPlayer::SVAudioPlayer(const QUrl &url, bool loops, std::optional<double> inPoint, std::optional<double> outPoint,
                             std::vector<SVAudioMarker::Values> audioMarkers,
                             std::weak_ptr<SVAudioPlayerDelegate> delegate, std::shared_ptr<SVAudioMixer> mixer)
    : SVAudioPlayer(std::move(mixer))
{
    const QFileInfo file(url.toLocalFile());
    if (!url.isLocalFile() || !file.isFile() || !file.isReadable())
        throw SVEngineError(SVEngineError::Code::cannotOpenAudioFile,
                            QStringLiteral("Cannot open the audio file ") + url.toDisplayString());
    // Must precede load(): off the main thread the file is prepared inside that call, and its
    // state change or failure is reported to the delegate at once.
    m_delegate = std::move(delegate);
    load(url, loops, inPoint, outPoint, std::move(audioMarkers));
}

// Clearing `alive` under the Life mutex waits for a hop running on another thread and turns later
// ones into no-ops. The mutex is recursive, so a player destroyed from within such a hop does not
// block on itself. Only then is the track taken down.
SVAudioPlayer::~SVAudioPlayer()
{
    log().debug([this] { return line("deinit"); });
    {
        std::lock_guard lock(m_life->mutex);
        m_life->alive = false;
    }
    // Silences objectWillChange for the stop() inside unload(); the delegate, if it still exists,
    // is told about that last change to stopped.
    m_isAlive = false;
    unload();
}

QString SVAudioPlayer::line(const char *member) const
{
    return instanceIdentifier() + QLatin1Char('.') + QLatin1String(member);
}

platform::HVLogger &SVAudioPlayer::log()
{
    static platform::HVLogger *logger = [] {
        auto *made = new platform::HVLogger(platform::HVLogger::Level::warning); // lives as long as the process
        made->addDestination(
            platform::HVLogger::forwardingTo(platform::HVLogger::log(), QStringLiteral("SVAudioPlayer")));
        return made;
    }();
    return *logger;
}

// The hop holds its own reference to the Life record, so the mutex and flag can be examined even
// after the player is gone; `this` is touched only once `alive` is confirmed. The generation is
// compared when the work runs, not when it is queued: work queued under generation 3 is dropped if
// a load has made it 4 by then. The mutex stays held during the work, which keeps the destructor
// on another thread waiting.
void SVAudioPlayer::onMain(quint64 generation, std::function<void()> work)
{
    platform::DispatchQueue::main().async([this, life = m_life, generation, work = std::move(work)] {
        std::lock_guard lock(life->mutex);
        if (life->alive && m_generation == generation)
            work();
    });
}

void SVAudioPlayer::onMain(quint64 generation, std::chrono::steady_clock::time_point at, std::function<void()> work)
{
    if (at <= std::chrono::steady_clock::now()) {
        onMain(generation, std::move(work));
        return;
    }
    // News of sound mixed before a stop or a seek, still in the device's queue, is dropped with it.
    const quint64 epoch = m_transportEpoch.load();
    // All three conditions are tested at delivery, because a stop, a seek or another load may come
    // while the timer runs. The closure is copyable since it passes through one queue hop and
    // possibly a timer as well.
    const platform::DispatchQueue::Work deliver = [this, life = m_life, generation, epoch, work = std::move(work)] {
        std::lock_guard lock(life->mutex);
        if (life->alive && m_generation == generation && m_transportEpoch == epoch)
            work();
    };
    // The wait is measured where its timer starts, on the main queue: the way there may take a frame's while.
    platform::DispatchQueue::main().async([at, deliver] {
        // Rounds up so that the news never comes before its moment: 2.3 ms left gives a 3 ms
        // timer, where cutting off would give 2 ms and deliver early. Nothing left to wait for
        // means delivery within this hop.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
        if (wait.count() <= 0)
            deliver();
        else
            platform::DispatchQueue::main().asyncAfter(wait, deliver);
    });
}

// ---- loading ----

void SVAudioPlayer::load(const QUrl &url, bool loops, std::optional<double> inPoint, std::optional<double> outPoint,
                         std::vector<SVAudioMarker::Values> audioMarkers)
{
    log().debug([this] { return line("load(with:loops:inPoint:outPoint:audioMarkers:)"); });
    {
        // The settings are stored before the file is opened and read again in prepare(), so a
        // setter called while the file is still opening counts for the new track.
        std::lock_guard lock(m_lock);
        m_url = url;
        m_inPoint = inPoint;
        m_outPoint = outPoint;
        m_loops = loops;
        m_audioMarkers = std::move(audioMarkers);
        m_loadError.reset();
    }
    // From here on, news of the earlier track and the result of any load still under way count as
    // outdated. With load A at 1 and load B at 2, A's decoder is discarded even if it arrives
    // after B's. The earlier track itself stays in the mix until prepare() replaces it.
    const quint64 generation = ++m_generation;
    const QString path = url.toLocalFile();
    // The decoder is asked for the mixer's own rate and channel count, so that the track delivers
    // samples in the layout the mix is summed in.
    const platform::AudioFileDecoder::Format format{m_mixer->sampleRate(), m_mixer->channelCount(),
                                                    platform::AudioFileDecoder::SampleFormat::float32};
    if (!platform::DispatchQueue::isMainThread()) {
        try {
            prepare(std::make_unique<platform::AudioFileDecoder>(path, format), generation);
        } catch (const platform::AudioFileError &error) {
            loadDidFail(QString::fromStdString(error.what()));
        }
        return;
    }
    // The main thread never waits for the file: it is opened in the background and prepared back here.
    platform::SharedQueues::async(platform::SharedQueues::concurrent(), platform::SharedQueues::Option::none,
                                  [this, life = m_life, generation, path, format] {
                                      // Held in a shared box because queued work must be copyable.
                                      auto decoder = std::make_shared<std::unique_ptr<platform::AudioFileDecoder>>();
                                      // The failure travels to the main queue as text, since an
                                      // exception cannot leave this closure for another thread.
                                      // The background part passes `this` along without
                                      // dereferencing it, so the player may be destroyed while the
                                      // file is being opened.
                                      QString failure;
                                      try {
                                          *decoder = std::make_unique<platform::AudioFileDecoder>(path, format);
                                      } catch (const platform::AudioFileError &error) {
                                          failure = QString::fromStdString(error.what());
                                      }
                                      platform::DispatchQueue::main().async([this, life, generation, decoder, failure] {
                                          std::lock_guard lock(life->mutex);
                                          if (!life->alive || m_generation != generation)
                                              return;
                                          // An empty box means that opening threw; `failure` then
                                          // holds the reason.
                                          if (!*decoder) {
                                              loadDidFail(failure);
                                              return;
                                          }
                                          prepare(std::move(*decoder), generation);
                                      });
                                  });
}

// Records the reason before telling the delegate, which can therefore read loadError() from its
// callback. The state is left alone, and so is a track from an earlier load.
void SVAudioPlayer::loadDidFail(const QString &message)
{
    log().error(QStringLiteral("SVAudioPlayer.load(with:loops:inPoint:outPoint:audioMarkers:) - ERROR ") + message);
    {
        std::lock_guard lock(m_lock);
        m_loadError = message;
    }
    if (auto delegate = liveDelegate())
        delegate->didFailToLoad(*this, message);
}

// Hands out a shared reference, so a caller can finish with the track even if a load or unload
// replaces it meanwhile. It is also called with m_lock held; code holding m_trackLock must
// therefore not take m_lock.
std::shared_ptr<platform::AudioFilePlayer> SVAudioPlayer::track() const
{
    std::lock_guard lock(m_trackLock);
    return m_track;
}

std::optional<QString> SVAudioPlayer::loadError() const
{
    std::lock_guard lock(m_lock);
    return m_loadError;
}

// Builds and configures the track completely before anyone else can see it, then publishes it
// under the locks and lets the mixer have it last. It runs on the main queue or, for a load made
// elsewhere, on the loading thread.
void SVAudioPlayer::prepare(std::unique_ptr<platform::AudioFileDecoder> decoder, quint64 generation)
{
    log().debug([this] { return line("prepare(_:with:)"); });
    auto track = std::make_shared<platform::AudioFilePlayer>(std::move(decoder));
    track->setGain(m_gain.load());
    track->setPeriodicInterval(m_updateUserInterfaceInterval);
    // The track speaks on its own thread; everything it says is handled on the main queue.
    platform::AudioFilePlayer::Events events;
    // Each piece of news is handed on when its sample reaches the listener, behind the device's queue.
    using HeardAt = platform::AudioFilePlayer::HeardAt;
    // The handlers capture `this` without owning the player. That holds because unload(), which
    // the destructor also calls, clears the track's events before the player's members go away.
    events.reachedEnd = [this, generation](HeardAt heardAt) {
        onMain(generation, heardAt, [this] { playerItemDidReachEnd(); });
    };
    events.loopedAround = [this, generation](HeardAt heardAt) {
        onMain(generation, heardAt, [this] { loopedAround(); });
    };
    events.loopFailed = [this, generation](HeardAt heardAt) {
        onMain(generation, heardAt, [this] {
            log().error(line("appendRemovedPlayerItem(_:)") +
                        QStringLiteral(" ERROR - Play queue emptied out due to bad player item. End looping."));
            stop();
        });
    };
    events.crossedBoundary = [this, generation](double seconds, HeardAt heardAt) {
        // With a lead of 20 ms, a marker heard at T is handed on at T - 20 ms, yet fireMarker()
        // still gets T itself, so the delegate can learn the real moment. The cast is needed
        // because the clock's own unit may be coarser than nanoseconds.
        const auto lead = std::chrono::duration_cast<HeardAt::duration>(std::chrono::nanoseconds(m_markerLead.load()));
        onMain(generation, heardAt - lead, [this, seconds, heardAt] { fireMarker(seconds, heardAt); });
    };
    events.periodicTick = [this, generation](HeardAt heardAt) {
        onMain(generation, heardAt, [this] { updateUserInterface(); });
    };
    // A failure has no moment at which it is heard, so it takes the untimed hop and depends on the
    // generation alone.
    events.failed = [this, generation](const QString &message) {
        onMain(generation, [this, message] {
            log().error(line("playerItemStatus") + QStringLiteral(" - ") + message);
            stop();
        });
    };
    track->setEvents(std::move(events));
    std::shared_ptr<platform::AudioFilePlayer> previous;
    {
        // The range is set and the track swapped in one step under the lock, so that a setter of the in
        // or out point or the looping on another thread either reaches this track or is read for it.
        std::lock_guard lock(m_lock);
        // An unload or a newer load came in while this track was being built. Returning here
        // leaves every member as it was, and the new track is released without having entered the
        // mix.
        if (!m_url || m_generation != generation)
            return;
        m_isPlayable = true;
        m_isProtected = false;
        m_duration = track->duration();
        // The position asked for before the file was there is used now, and once only: a later reload
        // starts from the in point unless asked otherwise anew.
        const std::optional<double> requested = std::exchange(m_requestedTime, std::nullopt);
        // A requested position wins over the in point: with an in point of 2 s and a request for 5
        // s the track begins at 5 s, and without a request at 2 s. The start time stays 2 s in
        // both cases.
        const double inPoint = m_inPoint.value_or(0.0);
        track->setStartTime(inPoint);
        track->setEndTime(m_outPoint);
        track->setLoops(m_loops);
        track->seek(requested.value_or(inPoint));
        std::lock_guard trackLock(m_trackLock);
        previous = std::exchange(m_track, track);
    }
    // The old track is detached after both locks are released, because clearing its events can
    // wait for news being handed on at that moment.
    if (previous) {
        previous->setEvents({});
        m_mixer->removeSource(previous.get());
    }
    // The marker times are given to the track before it joins the mix, so its first mixed block
    // already knows them.
    updateAudioMarkerObservers();
    m_mixer->addSource(track);
    publishObjectWillChange();
    // The decoder is positioned and the track is in the mix: it can play at once.
    playerItemDidPreload();
}

void SVAudioPlayer::unload()
{
    log().debug([this] { return line("unload()"); });
    // Has to come first, while the track is still in place, so that it is paused and the delegate
    // is told of the stop.
    stop();
    ++m_generation; // late news of the old file is dropped
    std::shared_ptr<platform::AudioFilePlayer> previous;
    {
        std::lock_guard lock(m_trackLock);
        previous = std::move(m_track);
    }
    if (previous) {
        // Waits for news being handed on; the track says nothing to this player from here on.
        previous->setEvents({});
        previous->pause();
        m_mixer->removeSource(previous.get());
    }
    platform::cancelAllDelayedPerforms(this);
    std::lock_guard lock(m_lock);
    m_url.reset();
}

// A play() made before the file was there left the state at requestedToPlay, and that start is
// carried out now. From every other state the player ends up ready and silent, also after a reload
// during playback.
void SVAudioPlayer::playerItemDidPreload()
{
    log().debug([this] { return line("playerItemDidPreload()"); });
    if (state() == State::requestedToPlay)
        _play();
    else
        setState(State::readyToPlay);
}

// ---- state and transport ----

SVAudioPlayer::State SVAudioPlayer::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

// Sets the state without any check and reports it after the lock is released, so a delegate may
// call back into the player or wait for another thread that uses it.
void SVAudioPlayer::setState(State state)
{
    {
        std::lock_guard lock(m_lock);
        m_state = state;
    }
    if (auto delegate = liveDelegate())
        delegate->didChangeState(*this, state);
    publishObjectWillChange();
}

void SVAudioPlayer::play()
{
    log().debug([this] { return line("play()"); });
    switch (state()) {
    case State::initializing: {
        {
            std::lock_guard lock(m_lock);
            // A position chosen earlier is kept: setCurrentTime(4.0) followed by play() before the
            // file is ready starts at 4 s. Otherwise the in point as it stands now is noted.
            if (!m_requestedTime)
                m_requestedTime = effectiveInPoint();
        }
        setState(State::requestedToPlay);
        break;
    }
    case State::seeking:
    case State::readyToPlay:
    case State::paused:
        _play();
        break;
    case State::stopped:
        // Playing from stopped always begins at the in point. The delegate sees seeking,
        // readyToPlay and then playing; if the track is already at that position, setCurrentTime()
        // returns early and only playing is reported.
        setCurrentTime(effectiveInPoint());
        _play();
        break;
    case State::requestedToPlay:
    case State::loaded:
    case State::playing:
        log().error(line("play()") + QStringLiteral(" ERROR - We should never get here!!!"));
        break;
    }
}

// The check, the action and the new state share one hold of m_lock, which is what makes
// pauseIfPlaying() and resumeIfPaused() indivisible. willChangeState is called inside it: the
// recursive lock lets the delegate query the player on this thread, but it must not wait for
// another thread that needs the same lock.
bool SVAudioPlayer::changeTransport(State target, bool (*when)(State),
                                    const std::function<void(platform::AudioFilePlayer &)> &act)
{
    // One strong reference serves both calls, so the delegate told what is coming is also the one
    // told that it happened, even if its owner lets go in between.
    const auto delegate = liveDelegate();
    {
        std::lock_guard lock(m_lock);
        if (when && !when(m_state))
            return false;
        if (delegate)
            delegate->willChangeState(*this, target);
        if (const auto current = track())
            act(*current);
        // Stored after the action, so state() still answers the old state during willChangeState.
        // Without a track the state changes all the same.
        m_state = target;
    }
    if (delegate)
        delegate->didChangeState(*this, target);
    publishObjectWillChange();
    return true;
}

void SVAudioPlayer::_play()
{
    log().debug([this] { return line("_play()"); });
    changeTransport(State::playing, nullptr, &platform::AudioFilePlayer::play);
}

bool SVAudioPlayer::playAt(double seconds, std::chrono::steady_clock::time_point heardAt)
{
    if (!track())
        return false;
    {
        // A player already playing only hands the moment on: its track keeps it only while it still waits.
        std::lock_guard lock(m_lock);
        // Check and hand-over happen under the lock, so a stop on another thread comes either
        // before or after both. The state stays as it is, and the delegate is not called.
        if (m_state == State::playing) {
            if (const auto current = track())
                current->playAt(seconds, heardAt);
            return true;
        }
    }
    log().debug([this] { return line("playAt(_:heardAt:)"); });
    // Raised before the track gets its new start, so that news from the new start carries the new
    // number.
    ++m_transportEpoch; // news of what played before comes from another position
    // While the player is initializing, seeking or waiting for its file, the answer is false and
    // the track is untouched. The reference captures are valid because the action runs before
    // changeTransport() returns.
    return changeTransport(
        State::playing,
        [](State current) {
            return current == State::readyToPlay || current == State::paused || current == State::stopped;
        },
        [&](platform::AudioFilePlayer &current) { current.playAt(seconds, heardAt); });
}

bool SVAudioPlayer::pauseIfPlaying()
{
    return changeTransport(
        State::paused, [](State current) { return current == State::playing; }, &platform::AudioFilePlayer::pause);
}

bool SVAudioPlayer::resumeIfPaused()
{
    return changeTransport(
        State::playing, [](State current) { return current == State::paused; }, &platform::AudioFilePlayer::play);
}

void SVAudioPlayer::pause()
{
    log().debug([this] { return line("pause()"); });
    const State current = state();
    if (current == State::playing)
        _pause();
    else if (current == State::paused)
        _play();
}

void SVAudioPlayer::_pause()
{
    log().debug([this] { return line("_pause()"); });
    changeTransport(State::paused, nullptr, &platform::AudioFilePlayer::pause);
}

// Pauses the track where it is; going back to the in point is left to the next play(). The epoch
// is raised after the pause, so that news from a block mixed just before it still carries the old
// number and is dropped if it was waiting for its moment.
void SVAudioPlayer::stop()
{
    log().debug([this] { return line("stop()"); });
    changeTransport(State::stopped, nullptr, &platform::AudioFilePlayer::pause);
    ++m_transportEpoch;
    platform::cancelAllDelayedPerforms(this);
}

void SVAudioPlayer::playerItemDidReachEnd()
{
    setState(State::stopped);
    if (auto delegate = liveDelegate())
        delegate->willChangeState(*this, state());
}

void SVAudioPlayer::loopedAround()
{
    int count = 0;
    {
        std::lock_guard lock(m_lock);
        m_requestedTime.reset();
        // The count is copied out under the lock, so the delegate gets the number of this loop
        // even if a setter changes it before the call.
        count = ++m_completedLoopsCount;
        // Adds the length of the playing range: with 2 s to 10 s each loop adds 8 s, so after
        // three loops cumulativeTime() is the current position plus 24 s. Both helpers take m_lock
        // again, which only a recursive mutex allows.
        m_completedLoopsTime += effectiveOutPoint() - effectiveInPoint();
        // The position starts over, so a limit left in place would also swallow the early markers
        // of the new round.
        m_suppressMarkersBeforeTime.reset();
    }
    if (auto delegate = liveDelegate())
        delegate->didLoopAround(*this, count);
}

// ---- position ----

void SVAudioPlayer::alignTo(double seconds, std::chrono::steady_clock::time_point heardAt)
{
    if (const auto current = track())
        current->align(seconds, heardAt);
}

double SVAudioPlayer::currentTime() const
{
    const auto current = track();
    return current ? current->currentTime() : 0.0;
}

void SVAudioPlayer::setCurrentTime(double seconds)
{
    log().debug([this, seconds] { return line("currentTime") + QStringLiteral(" = ") + QString::number(seconds); });
    // A position equal to the microsecond changes nothing: no seeking state, no new epoch, no call
    // to the delegate.
    if (sameTime(currentTime(), seconds))
        return;
    const State current = state();
    // Without a file in the mix (unloaded, or not prepared yet) there is nothing to seek: the position is
    // remembered for the next preparation, in whatever state the last file left the player.
    if (!track() && current != State::requestedToPlay) {
        std::lock_guard lock(m_lock);
        m_requestedTime = seconds;
        return;
    }
    switch (current) {
    case State::initializing: {
        std::lock_guard lock(m_lock);
        m_requestedTime = seconds;
        break;
    }
    // A start already waiting for the file keeps the position that play() settled on.
    case State::requestedToPlay:
        break;
    case State::loaded:
    case State::seeking:
    case State::readyToPlay:
        seek(seconds, [this](bool finished) {
            if (finished)
                setState(State::readyToPlay);
        });
        break;
    case State::playing:
        seek(seconds, [this](bool) { setState(State::playing); });
        break;
    case State::paused:
        seek(seconds, [this](bool) { setState(State::paused); });
        break;
    case State::stopped:
        // Ends in readyToPlay and not in stopped, because play() from stopped would go back to the
        // in point and lose the position just chosen.
        seek(seconds, [this](bool) { setState(State::readyToPlay); });
        break;
    }
}

// The completion runs before this returns, on the caller's thread, and gets false when there is no
// track. The epoch goes up before the track moves, so waiting news of the old position is dropped
// while news from the new one is kept.
void SVAudioPlayer::seek(double seconds, const std::function<void(bool finished)> &completion)
{
    setState(State::seeking);
    ++m_transportEpoch;
    // The track applies the position with its next mixed block; nothing can interrupt it, so it is done.
    const auto current = track();
    if (current)
        current->seek(seconds);
    completion(current != nullptr);
}

std::optional<QUrl> SVAudioPlayer::url() const
{
    std::lock_guard lock(m_lock);
    return m_url;
}

bool SVAudioPlayer::isPlayable() const
{
    std::lock_guard lock(m_lock);
    return m_isPlayable;
}

bool SVAudioPlayer::isProtected() const
{
    std::lock_guard lock(m_lock);
    return m_isProtected;
}

double SVAudioPlayer::duration() const
{
    std::lock_guard lock(m_lock);
    return m_duration;
}

std::optional<double> SVAudioPlayer::inPoint() const
{
    std::lock_guard lock(m_lock);
    return m_inPoint;
}

std::optional<double> SVAudioPlayer::outPoint() const
{
    std::lock_guard lock(m_lock);
    return m_outPoint;
}

double SVAudioPlayer::effectiveInPoint() const
{
    std::lock_guard lock(m_lock);
    return m_inPoint.value_or(0.0);
}

// Without an out point the range ends with the file; before any file has been prepared the
// duration, and so this value, is 0.
double SVAudioPlayer::effectiveOutPoint() const
{
    std::lock_guard lock(m_lock);
    return m_outPoint.value_or(m_duration);
}

bool SVAudioPlayer::loops() const
{
    std::lock_guard lock(m_lock);
    return m_loops;
}

// The track takes each setting under the same lock, so that a load preparing it meanwhile never reads the
// old value after the new one reached the track.
void SVAudioPlayer::setInPoint(std::optional<double> inPoint)
{
    std::lock_guard lock(m_lock);
    m_inPoint = inPoint;
    if (const auto current = track())
        current->setStartTime(m_inPoint.value_or(0.0));
}

void SVAudioPlayer::setOutPoint(std::optional<double> outPoint)
{
    std::lock_guard lock(m_lock);
    m_outPoint = outPoint;
    if (const auto current = track(); current && outPoint)
        current->setEndTime(outPoint);
}

void SVAudioPlayer::setLoops(bool loops)
{
    std::lock_guard lock(m_lock);
    m_loops = loops;
    if (const auto current = track())
        current->setLoops(loops);
}

std::vector<SVAudioMarker::Values> SVAudioPlayer::audioMarkers() const
{
    std::lock_guard lock(m_lock);
    return m_audioMarkers;
}

void SVAudioPlayer::setAudioMarkers(std::vector<SVAudioMarker::Values> markers)
{
    std::lock_guard lock(m_lock);
    m_audioMarkers = std::move(markers);
}

int SVAudioPlayer::completedLoopsCount() const
{
    std::lock_guard lock(m_lock);
    return m_completedLoopsCount;
}

void SVAudioPlayer::setCompletedLoopsCount(int count)
{
    std::lock_guard lock(m_lock);
    m_completedLoopsCount = count;
}

double SVAudioPlayer::completedLoopsTime() const
{
    std::lock_guard lock(m_lock);
    return m_completedLoopsTime;
}

void SVAudioPlayer::setCompletedLoopsTime(double seconds)
{
    std::lock_guard lock(m_lock);
    m_completedLoopsTime = seconds;
}

// ---- volume ----

double SVAudioPlayer::volume() const
{
    // The written value reads back exactly while the curve is unchanged; otherwise the gain tells.
    if (m_volumeWrittenWithGamma == m_volumeGamma)
        return m_volume;
    // Inverts the curve for the gain in use. Volume 0.5 written with gamma 1.6 gives a gain of
    // about 0.33; if gamma is then set to 2, this reads about 0.57, while the gain itself stays
    // until the next setVolume().
    return std::pow(static_cast<double>(m_gain.load()), 1.0 / m_volumeGamma);
}

void SVAudioPlayer::setVolume(double volume)
{
    m_volume = volume;
    m_volumeWrittenWithGamma = m_volumeGamma;
    // Volume 0.5 at gamma 1.6 gives about 0.33. Zero, negative and NaN volumes fail the comparison
    // and give 0. There is no upper limit here: volume 2 gives a gain of about 3.
    const double gain = volume > 0.0 ? std::pow(volume, m_volumeGamma) : 0.0;
    // A negative or absurd volume must not put noise or NaN into the mix.
    m_gain = std::isfinite(gain) && gain > 0.0 ? static_cast<float>(gain) : 0.0f;
    if (const auto current = track())
        current->setGain(m_gain.load());
}

double SVAudioPlayer::masterVolume()
{
    registerMasterVolumeDefault();
    return platform::prefs().doubleValue(SVModelPreferences::shared().masterVolume);
}

void SVAudioPlayer::setMasterVolume(double volume)
{
    registerMasterVolumeDefault();
    platform::prefs().setValue(SVModelPreferences::shared().masterVolume, volume);
}

void SVAudioPlayer::changeMasterVolume(double delta)
{
    // Equal steps on the root sound more even than equal steps of gain: 0.25 with a delta of 0.1
    // goes from root 0.5 to 0.6 and is stored as 0.36. The inner max keeps a negative stored value
    // away from the square root.
    const double root = std::clamp(std::sqrt(std::max(0.0, masterVolume())) + delta, 0.0, 1.0);
    setMasterVolume(root * root);
}

// ---- markers and ticks ----

void SVAudioPlayer::updateAudioMarkerObservers()
{
    // Works on a copy of the markers and leaves out the inactive ones. With no track there is
    // nothing to do, since prepare() calls this again for the next one.
    std::vector<double> times;
    for (const auto &marker : audioMarkers()) {
        if (marker.active)
            times.push_back(marker.time);
    }
    if (const auto current = track())
        current->setBoundaryTimes(std::move(times));
}

double SVAudioPlayer::suppressMarkersBeforeTime() const
{
    std::lock_guard lock(m_lock);
    // None and a stored 0 read the same here but act differently: a stored 0 still drops a marker
    // at exactly 0.
    return m_suppressMarkersBeforeTime.value_or(0.0);
}

void SVAudioPlayer::setSuppressMarkersBeforeTime(double seconds)
{
    std::lock_guard lock(m_lock);
    m_suppressMarkersBeforeTime = seconds;
}

std::optional<std::chrono::steady_clock::time_point> SVAudioPlayer::lastMarkerHeardAt() const
{
    std::lock_guard lock(m_lock);
    return m_lastMarkerHeardAt;
}

void SVAudioPlayer::fireMarker(double position, std::chrono::steady_clock::time_point heardAt)
{
    {
        std::lock_guard lock(m_lock);
        // The limit is inclusive and lifted by the first marker beyond it. With a limit of 3 s,
        // markers at 2.5 s and 3 s are ignored and one at 3.5 s fires; after that, even a marker
        // at 2 s fires again.
        if (m_suppressMarkersBeforeTime && position <= *m_suppressMarkersBeforeTime) {
            log().verbose([this, position] {
                return line("fireMarker()") + QStringLiteral(" ignoring marker at time ") + QString::number(position);
            });
            return;
        }
        m_suppressMarkersBeforeTime.reset();
        // Stored before the delegate is called, which reads it through lastMarkerHeardAt() during
        // the callback.
        m_lastMarkerHeardAt = heardAt;
    }
    if (auto delegate = liveDelegate())
        delegate->didFireAudioMarker(*this);
}

void SVAudioPlayer::updateUserInterface()
{
    if (auto delegate = liveDelegate())
        delegate->updateUserInterface(*this);
    publishObjectWillChange();
}

void SVAudioPlayer::publishObjectWillChange()
{
    // Keeps subscribers from being called while the destructor takes the player down.
    if (!m_isAlive)
        return;
    if (platform::DispatchQueue::isMainThread()) {
        m_objectWillChange.send();
        return;
    }
    // Subscribers are called on the main thread only, so other threads queue the message. Life is
    // checked before any member is read, since the player may be gone when the hop runs.
    platform::DispatchQueue::main().async([this, life = m_life] {
        std::lock_guard lock(life->mutex);
        if (life->alive && m_isAlive)
            m_objectWillChange.send();
    });
}
