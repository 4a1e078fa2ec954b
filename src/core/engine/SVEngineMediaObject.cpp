/*
 * Takes one media object of a running slideshow through its phases, from loading over incoming,
 * active and outgoing to unloading and back to inactive. didAdvance() decides on a slide change
 * whether the object may come in or leave, and provideProcessingTime() makes the phase changes
 * when the frame's time reaches the clocks. Slideshow times are planned from the slides'
 * checkpoints and transitions, whereas phases run on system times that are shifted after a pause.
 * A re-entrant lock guards phase and clocks; the engine's list of current objects is changed
 * outside it.
 */
#include "SVEngineMediaObject.h"

#include "SVEngineDuckingMixin.h"
#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "SVEngineSlideObject.h"
#include "SVEngineVisualObject.h"
#include "audio/SVEngineError.h"
#include "model/SVAudioMarker.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QUuid>
#include <algorithm>
#include <chrono>
#include <mutex>

namespace {

// Says whether the object is coming in or fully shown. An outgoing object does not count, so it is
// not told to leave a second time.
bool isLive(SVEngineMediaObjectPhase phase)
{
    return phase == SVEngineMediaObjectPhase::incoming || phase == SVEngineMediaObjectPhase::active;
}

} // namespace

// The random identifier is made per engine object, so two engine objects for the same layer have
// different ones.
SVEngineMediaObject::SVEngineMediaObject() : m_hashID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

SVEngineMediaObject::SVEngineMediaObject(const std::shared_ptr<SVMediaObject> &mediaObject,
                                         const std::shared_ptr<SVSlideObject> &slide,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineMediaObject()
{
    (void)document;
    // A null slide and a slide without an index are treated alike: both throw, because the
    // lifetime cannot be placed without a first slide.
    const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
    if (!index)
        throw SVEngineError(SVEngineError::Code::invalidIndex);
    m_engine = engine;
    if (mediaObject)
        m_mediaValues = mediaObject->mediaValues();
    m_incomingSlideIndex = static_cast<int>(*index);
    // A first estimate: slide 3 with a lifetime of 2 gives 5, even if the show has fewer slides.
    // resetMediaObjectLifeTime() later limits it to the last slide.
    m_outgoingSlideIndex = m_incomingSlideIndex + static_cast<int>(m_mediaValues.lifetime);
}

SVEngineMediaObject::~SVEngineMediaObject() = default;

// ---- Phase ----

SVEngineMediaObject::Phase SVEngineMediaObject::phase() const
{
    std::lock_guard lock(m_phaseLock);
    return constrainedPhase();
}

SVEngineMediaObject::Phase SVEngineMediaObject::unconstrainedPhase() const
{
    std::lock_guard lock(m_phaseLock);
    return m_phase;
}

// Setting the phase it already has does nothing, so the hooks run once per real change.
// willChangePhase() still sees the old phase and didChangePhase() the new one. Both run with the
// lock held, so an override may read the phase but should not wait for another thread that needs
// this lock.
void SVEngineMediaObject::setPhase(Phase phase)
{
    std::lock_guard lock(m_phaseLock);
    if (m_phase == phase)
        return;
    // The notification holds a weak reference, so a waiting one does not keep the object alive and
    // is dropped if the object has gone.
    platform::DispatchQueue::main().asyncIfNeeded([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->m_objectWillChange.send();
    });
    willChangePhase();
    m_phase = phase;
    didChangePhase();
}

void SVEngineMediaObject::loadDidFail(const QString &reason)
{
    SVEngineLogs::logState().warning([&] { return debugName() + QStringLiteral(".load() - ") + reason; });
    setPhase(Phase::failed);
}

// ---- Engine, ducking and volume ----

std::shared_ptr<SVEngineDuckingMixin> SVEngineMediaObject::duckingEngine() const
{
    // Gives null when the engine has gone or does not duck; callers then leave ducking out.
    return std::dynamic_pointer_cast<SVEngineDuckingMixin>(m_engine.lock());
}

void SVEngineMediaObject::changeDucking(const SVEngineSound &sound)
{
    if (!sound.duckingEnabled)
        return;
    const auto ducking = duckingEngine();
    if (!ducking)
        return;
    // The object joins the ducking list when it starts to come in and leaves it when it starts to
    // go out, so the volumes move during the transitions. Other phases change nothing.
    const Phase reported = constrainedPhase();
    if (reported == Phase::incoming)
        ducking->pushDuckingObject(shared_from_this());
    else if (reported == Phase::outgoing)
        ducking->popDuckingObject(shared_from_this());
}

// Multiplies the sound's own volume by its envelope, the fade of the current transition and the
// ducking factor, then by the master volume. With a volume of 0.8, a quarter of the fade-in done,
// a ducked factor of 0.5 and a master volume of 1, the result is 0.8 × 0.25 × 0.5 = 0.1.
double SVEngineMediaObject::currentAudioVolume(const SVEngineSound &sound, const SVTime &systemTime,
                                               const SVTime &slideshowTime) const
{
    if (isMuted())
        return 0.0;
    double volume = sound.volume;
    if (sound.volumeEnvelope) {
        // The envelope is read at a position in the media, not in the slideshow. With an in point
        // of 5 s and a speed of 2, 3 s after coming in gives 5 + 2 × 3 = 11 s.
        const double position =
            sound.inPoint + sound.playbackSpeed * (slideshowTime.seconds() - m_incomingSlideshowTime.seconds());
        volume *= std::clamp(sound.volumeEnvelope->y(position), 0.0, 10.0);
    }
    const Phase current = phase();
    // The comparisons depend on the order of the phase enum: phases up to incoming fade in, and
    // those from outgoing on fade out. Active lies between them and gets neither factor.
    if (current <= Phase::incoming) {
        volume *= std::clamp(
            systemTime.fractionOfDuration(incomingSystemTime(), m_incomingDuration, std::nullopt, std::nullopt), 0.0,
            1.0);
    }
    if (current >= Phase::outgoing) {
        volume *= std::clamp(
            1.0 - systemTime.fractionOfDuration(outgoingSystemTime(), m_outgoingDuration, std::nullopt, std::nullopt),
            0.0, 1.0);
    }
    if (const auto ducking = duckingEngine())
        volume *= ducking->duckedVolumeFactor(*this);
    return std::clamp(masterVolume() * volume, 0.0, 10.0);
}

// ---- Lifetime ----

int32_t SVEngineMediaObject::frameTimescale() const
{
    const auto engine = m_engine.lock();
    // Times are made in the engine's frame timescale; the default stands in once the engine has
    // gone.
    return engine ? engine->frameDuration().timescale() : SVTime::defaultTimescale;
}

SVTime SVEngineMediaObject::zeroTime() const
{
    return SVTime(0, frameTimescale());
}

namespace {

// The transition into the slide, or none for an index outside the engine's slides.
const SVStageTransitionValues *transitionInto(const SVEngineProtocol &engine, int slideIndex)
{
    const auto &slides = engine.slideObjects();
    if (slideIndex < 0 || slideIndex >= static_cast<int>(slides.size()))
        return nullptr;
    return &slides[size_t(slideIndex)]->transitionValues();
}

} // namespace

SVTime SVEngineMediaObject::incomingOffsetForSlide(int slideIndex) const
{
    const auto engine = m_engine.lock();
    const auto *transition = engine ? transitionInto(*engine, slideIndex) : nullptr;
    if (!transition)
        return SVTime();
    return SVTime::fromSeconds(transition->type.incomingStartFraction() * transition->duration, frameTimescale());
}

SVTime SVEngineMediaObject::incomingDurationForSlide(int slideIndex) const
{
    const auto engine = m_engine.lock();
    const auto *transition = engine ? transitionInto(*engine, slideIndex) : nullptr;
    if (!transition)
        return SVTime();
    return SVTime::fromSeconds((1.0 - transition->type.incomingStartFraction()) * transition->duration,
                               frameTimescale());
}

SVTime SVEngineMediaObject::outgoingOffsetForSlide(int slideIndex) const
{
    const auto engine = m_engine.lock();
    if (!engine || !transitionInto(*engine, slideIndex))
        return SVTime();
    // Leaving starts right at the checkpoint, so a valid slide gives a true zero in the frame
    // timescale. An index outside the slides gives the default time instead.
    return zeroTime();
}

SVTime SVEngineMediaObject::outgoingDurationForSlide(int slideIndex) const
{
    const auto engine = m_engine.lock();
    const auto *transition = engine ? transitionInto(*engine, slideIndex) : nullptr;
    if (!transition)
        return SVTime();
    // An end fraction of 0.75 in a transition of 2 s lets the object leave within the first 1.5 s.
    return SVTime::fromSeconds(transition->type.outgoingEndFraction() * transition->duration, frameTimescale());
}

// A lifetime of 1 or more counts slides. Anything lower means that the object lasts as long as its
// media.
void SVEngineMediaObject::resetMediaObjectLifeTime()
{
    if (m_mediaValues.lifetime >= 1)
        resetDiscreteMediaObjectLifeTime(static_cast<int>(m_mediaValues.lifetime));
    else
        resetNaturalMediaObjectLifeTime();
}

// Plans the window from the first slide's checkpoint to the end of the transition into the
// outgoing slide. With checkpoints at 0, 5, 10 and 15 s, first slide 1, a count of 2 and
// transitions of 2 s with start fraction 0.5 and end fraction 1, the object comes in at 6 s, is
// active at 7 s, leaves at 15 s and unloads at 17 s, a duration of 11 s.
void SVEngineMediaObject::resetDiscreteMediaObjectLifeTime(int slideCount)
{
    const auto engine = m_engine.lock();
    if (!engine)
        throw SVEngineError(SVEngineError::Code::invalidObjectGraph);
    const auto &slides = engine->slideObjects();
    const int last = static_cast<int>(slides.size()) - 1;
    if (m_incomingSlideIndex < 0 || m_incomingSlideIndex > last)
        throw SVEngineError(SVEngineError::Code::invalidObjectGraph);
    // Limited to the last slide. An object that starts there gets the same slide for coming in and
    // going out, a case that didAdvanceDiscrete() settles by testing the incoming slide first.
    m_outgoingSlideIndex = std::min(m_incomingSlideIndex + slideCount, last);
    const SVTime &incomingCheckpoint = slides[size_t(m_incomingSlideIndex)]->checkpointTime();
    const SVTime &outgoingCheckpoint = slides[size_t(m_outgoingSlideIndex)]->checkpointTime();
    m_incomingOffset = incomingOffsetForSlide(m_incomingSlideIndex);
    m_incomingDuration = incomingDurationForSlide(m_incomingSlideIndex);
    m_outgoingOffset = outgoingOffsetForSlide(m_outgoingSlideIndex);
    m_outgoingDuration = outgoingDurationForSlide(m_outgoingSlideIndex);
    m_incomingSlideshowTime = incomingCheckpoint + m_incomingOffset;
    m_activeSlideshowTime = m_incomingSlideshowTime + m_incomingDuration;
    m_outgoingSlideshowTime = outgoingCheckpoint + m_outgoingOffset;
    m_unloadingSlideshowTime = m_outgoingSlideshowTime + m_outgoingDuration;
    m_duration = m_unloadingSlideshowTime - m_incomingSlideshowTime;
    // A new plan withdraws both permissions. A caller that wants the object to come in or leave
    // must set them after this call, not before.
    m_allowPhaseIncoming = false;
    m_allowPhaseOutgoing = false;
}

void SVEngineMediaObject::resetNaturalMediaObjectLifeTime()
{
    const auto engine = m_engine.lock();
    if (!engine)
        throw SVEngineError(SVEngineError::Code::invalidObjectGraph);
    const auto &slides = engine->slideObjects();
    if (m_incomingSlideIndex < 0 || m_incomingSlideIndex >= static_cast<int>(slides.size()))
        throw SVEngineError(SVEngineError::Code::invalidObjectGraph);
    const SVTime &incomingCheckpoint = slides[size_t(m_incomingSlideIndex)]->checkpointTime();
    m_incomingOffset = incomingOffsetForSlide(m_incomingSlideIndex);
    m_incomingDuration = incomingDurationForSlide(m_incomingSlideIndex);
    // The end depends on the media alone, so there is no outgoing transition: outgoing and
    // unloading times are both set to it below.
    const SVTime end = incomingCheckpoint + m_incomingOffset + m_mediaDuration;
    for (size_t i = size_t(m_incomingSlideIndex); i < slides.size(); ++i) {
        // The outgoing slide is the first one that starts at or after the end. With checkpoints at
        // 0, 5, 10 and 15 s, an object coming in at 6 s with 6 s of media ends at 12 s, which
        // gives slide 3. If the media outlasts the last checkpoint, the index keeps its earlier
        // value.
        if (slides[i]->checkpointTime() >= end) {
            m_outgoingSlideIndex = static_cast<int>(i);
            break;
        }
    }
    m_incomingSlideshowTime = incomingCheckpoint + m_incomingOffset;
    m_activeSlideshowTime = m_incomingSlideshowTime + m_incomingDuration;
    m_outgoingSlideshowTime = end;
    m_unloadingSlideshowTime = end;
    m_duration = end - m_incomingSlideshowTime;
    m_allowPhaseIncoming = false;
    m_allowPhaseOutgoing = false;
}

// Works from the checkpoints as they are now, not from the slideshow times stored by the last
// reset. The offsets and the outgoing duration still come from that reset.
std::pair<SVTime, SVTime> SVEngineMediaObject::slideshowTimeRange() const
{
    const auto engine = m_engine.lock();
    if (!engine)
        return {SVTime(), SVTime()};
    const auto &slides = engine->slideObjects();
    const auto checkpoint = [&](int index) {
        return index >= 0 && index < static_cast<int>(slides.size()) ? slides[size_t(index)]->checkpointTime()
                                                                     : SVTime();
    };
    const SVTime start = checkpoint(m_incomingSlideIndex) + m_incomingOffset;
    if (m_mediaValues.lifetime < 1)
        return {start, start + m_mediaDuration};
    return {start, checkpoint(m_outgoingSlideIndex) + m_outgoingOffset + m_outgoingDuration};
}

// ---- Loading ----

double SVEngineMediaObject::monotonicSeconds()
{
    // A steady clock does not jump when the system time is set. Its values have meaning only as
    // differences.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SVEngineMediaObject::setLoadEndTime(double seconds)
{
    m_loadEndTime = seconds;
    // The handler receives the seconds since loadAsync() noted its start, which include any wait
    // on the load queue.
    if (m_loadDurationHandler)
        m_loadDurationHandler(m_loadEndTime - m_loadStartTime);
}

void SVEngineMediaObject::loadAsync()
{
    {
        std::lock_guard lock(m_phaseLock);
        // Check and change share one lock, so of two callers one starts the load. Coming from
        // unloading is allowed: the waiting unload then finds another phase and leaves the object
        // alone. A failed object has to be unloaded before it can load again.
        if (m_phase != Phase::inactive && m_phase != Phase::unloading)
            return;
        setPhase(Phase::loading);
    }
    m_loadStartTime = monotonicSeconds();
    // An unload asked for while the load waited on the queue wins: the load is skipped, and an object that
    // is not loaded does not join the engine's current media objects.
    const auto run = [](const std::shared_ptr<SVEngineMediaObject> &self) {
        if (self->unconstrainedPhase() != Phase::loading)
            return;
        // An exception from load() ends here as the failed phase, so it does not escape into the
        // queue.
        try {
            self->load();
        } catch (const std::exception &error) {
            self->loadDidFail(QString::fromUtf8(error.what()));
        }
        // Read again because an unload may have begun while load() ran. A failed object does join
        // the engine's list, and a later slide change unloads it.
        const Phase reached = self->unconstrainedPhase();
        if (reached == Phase::unloading || reached == Phase::inactive)
            return;
        if (const auto engine = self->engine())
            engine->addCurrentMediaObject(self);
    };
    runLoadWork(run);
}

// Runs the work at once on the calling thread, or on the engine's load queue when asynchronous
// loading is wanted. The object must be owned by a shared pointer. In the asynchronous case the
// work is dropped if the engine has gone.
void SVEngineMediaObject::runLoadWork(const std::function<void(const std::shared_ptr<SVEngineMediaObject> &)> &work)
{
    const auto self = shared_from_this();
    if (!m_wantsAsyncLoading) {
        work(self);
        return;
    }
    // The queued work does not keep the object alive: a released object has nothing left to load.
    if (const auto engine = m_engine.lock()) {
        engine->loadQueue().async([weak = std::weak_ptr<SVEngineMediaObject>(self), work] {
            if (const auto object = weak.lock())
                work(object);
        });
    }
}

void SVEngineMediaObject::unloadAsync()
{
    {
        std::lock_guard lock(m_phaseLock);
        // A second request while the first is still under way does nothing, so unload() is not
        // queued twice for it.
        if (constrainedPhase() == Phase::unloading)
            return;
        setPhase(Phase::unloading);
    }
    // The object leaves the engine's list at once, before the slower unload() runs, and with the
    // phase lock already released.
    if (const auto engine = m_engine.lock())
        engine->removeCurrentMediaObject(shared_from_this());
    const auto run = [](const std::shared_ptr<SVEngineMediaObject> &object) {
        // A failing unload() is logged and the object still becomes inactive, so it can be loaded
        // again.
        try {
            object->unload();
        } catch (const std::exception &error) {
            SVEngineLogs::logState().warning(
                [&] { return object->debugName() + QStringLiteral(".unload() - ") + QString::fromUtf8(error.what()); });
        }
        std::lock_guard lock(object->m_phaseLock);
        // A load asked for after this unload has already taken the object over.
        if (object->m_phase == Phase::unloading) {
            // The phase and the clocks are reset under one lock, so runPhases() does not meet an
            // inactive object with the clocks of its last run.
            object->setPhase(Phase::inactive);
            object->resetPhaseClocks();
        }
    };
    runLoadWork(run);
}

// The member pointer lets every clock accessor share this one locked read. It returns a copy,
// which stays valid after the lock is released.
SVTime SVEngineMediaObject::lockedClock(SVTime SVEngineMediaObject::*clock) const
{
    std::lock_guard lock(m_phaseLock);
    return this->*clock;
}

void SVEngineMediaObject::setLockedClock(SVTime SVEngineMediaObject::*clock, const SVTime &time)
{
    std::lock_guard lock(m_phaseLock);
    this->*clock = time;
}

SVTime SVEngineMediaObject::incomingSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_incomingSystemTime);
}

void SVEngineMediaObject::setIncomingSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_incomingSystemTime, time);
}

SVTime SVEngineMediaObject::activeSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_activeSystemTime);
}

void SVEngineMediaObject::setActiveSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_activeSystemTime, time);
}

SVTime SVEngineMediaObject::outgoingSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_outgoingSystemTime);
}

void SVEngineMediaObject::setOutgoingSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_outgoingSystemTime, time);
}

SVTime SVEngineMediaObject::unloadingSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_unloadingSystemTime);
}

void SVEngineMediaObject::setUnloadingSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_unloadingSystemTime, time);
}

SVTime SVEngineMediaObject::lastCheckpointSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_lastCheckpointSystemTime);
}

void SVEngineMediaObject::setLastCheckpointSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_lastCheckpointSystemTime, time);
}

SVTime SVEngineMediaObject::pauseSystemTime() const
{
    return lockedClock(&SVEngineMediaObject::m_pauseSystemTime);
}

void SVEngineMediaObject::setPauseSystemTime(const SVTime &time)
{
    setLockedClock(&SVEngineMediaObject::m_pauseSystemTime, time);
}

// Takes no lock itself; the caller holds it. The pause time stays, since it belongs to the
// engine's state and not to a run through the phases.
void SVEngineMediaObject::resetPhaseClocks()
{
    m_lastCheckpointSystemTime = SVTime();
    m_incomingSystemTime = SVTime();
    m_activeSystemTime = SVTime();
    m_outgoingSystemTime = SVTime();
    m_unloadingSystemTime = SVTime();
}

// ---- Frames, advances and state changes ----

void SVEngineMediaObject::logUnsupportedLifetime(const char *function) const
{
    platform::logAuthoring().error([&] {
        return debugName() + QLatin1Char('.') + QString::fromLatin1(function) +
               QStringLiteral(" Other lifetime cases are not supported yet");
    });
}

void SVEngineMediaObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // Phases advance here for lifetimes counted in slides; any other lifetime logs an error and
    // leaves the phase as it is.
    if (m_mediaValues.lifetime >= 1)
        provideProcessingTimeDiscrete(systemTime, slideshowTime);
    else
        logUnsupportedLifetime("provideProcessingTime(currentSystemTime:currentSlideshowTime:)");
}

void SVEngineMediaObject::provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime)
{
    (void)slideshowTime;
    // The clocks are not shifted until the show resumes, so comparing them with the running system
    // time during a pause would move the phases on.
    if (m_state == SVEngineState::paused)
        return;
    runPhases(systemTime);
}

// Skips the pause check, for a caller that needs phases to move while the show stands still.
void SVEngineMediaObject::runPhasesWhilePaused(const SVTime &systemTime)
{
    if (m_mediaValues.lifetime >= 1)
        runPhases(systemTime);
}

// The steps run in order and each one reads the phase afresh, so one call can take an object
// through several phases, for example from loaded to active when the incoming duration is zero.
void SVEngineMediaObject::runPhases(const SVTime &t)
{
    {
        // The clocks are read and moved under the lock an unload on the load queue resets them under; the
        // unload itself is asked for outside it, since it reaches into the engine.
        std::lock_guard lock(m_phaseLock);
        // Normally the object waits for the checkpoint plus its offset. A forced start ignores
        // both, and the flag stays set while the object is still loading, so it comes in on the
        // first frame after that.
        const bool ready =
            m_forcePhaseIncoming || (m_allowPhaseIncoming && t >= m_lastCheckpointSystemTime + m_incomingOffset);
        if (phase() == Phase::loaded && ready) {
            setPhase(Phase::incoming);
            // The clock takes the frame's time, not the planned one, so a late object still gets
            // its whole transition. With a plan of 101 s, a duration of 1 s and loading done at
            // 104 s, it comes in at 104 s and is active at 105 s.
            m_incomingSystemTime = t;
            m_forcePhaseIncoming = false;
        }
        if (phase() == Phase::incoming && t >= m_incomingSystemTime + m_incomingDuration) {
            setPhase(Phase::active);
            m_activeSystemTime = t;
        }
        // An object that is still coming in may leave too, without having been active.
        if (isLive(phase()) && m_allowPhaseOutgoing && t >= m_lastCheckpointSystemTime + m_outgoingOffset) {
            setPhase(Phase::outgoing);
            m_outgoingSystemTime = t;
        }
        const bool hasLeft = phase() == Phase::outgoing && t >= m_outgoingSystemTime + m_outgoingDuration;
        // An item asked to come in again (the show went back to its slide while it left) does not unload.
        if (!hasLeft || m_forcePhaseIncoming) {
            const Phase now = phase();
            // A forced start takes an active or outgoing object back to incoming and restarts that
            // clock. The flag is cleared so that this happens once.
            if (now >= Phase::active && now <= Phase::outgoing && m_forcePhaseIncoming) {
                setPhase(Phase::incoming);
                m_incomingSystemTime = t;
                m_forcePhaseIncoming = false;
            }
            return;
        }
    }
    // Once unloading (or already inactive again) the object is past the phases a forced start applies to.
    unloadAsync();
}

void SVEngineMediaObject::didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime)
{
    if (m_mediaValues.lifetime >= 1)
        didAdvanceDiscrete(slideIndex, systemTime, slideshowTime);
    else
        logUnsupportedLifetime("didAdvance(to:currentSystemTime:currentSlideshowTime:)");
}

// Replaces the planned outgoing transition by the one into the slide the show really went to, used
// when that is not the planned outgoing slide.
void SVEngineMediaObject::leaveWithTransitionInto(int slideIndex)
{
    m_allowPhaseIncoming = false;
    m_allowPhaseOutgoing = true;
    m_outgoingOffset = outgoingOffsetForSlide(slideIndex);
    m_outgoingDuration = outgoingDurationForSlide(slideIndex);
}

void SVEngineMediaObject::didAdvanceDiscrete(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime)
{
    const auto engine = m_engine.lock();
    const SVTime preloadInterval = engine ? engine->preloadInterval() : SVTime::fromSeconds(6.0);
    // The offsets in runPhases() count from this moment, so it is recorded before the permissions
    // change.
    setLastCheckpointSystemTime(systemTime);
    // Read once, so the branches decide on the phase the object had when the slide changed.
    const Phase current = phase();
    const auto resetLifetime = [this] {
        try {
            // The reset throws before it changes a member, so a missing engine or an index outside
            // the slides leaves the previous plan in place.
            resetMediaObjectLifeTime();
        } catch (const SVEngineError &) {
        }
    };
    if (m_incomingSlideIndex > slideIndex) {
        // The engine went back before the item's first slide.
        if (isLive(current)) {
            leaveWithTransitionInto(slideIndex);
        } else if ((current == Phase::loaded || current == Phase::failed) &&
                   slideshowTime.seconds() <
                       m_incomingSlideshowTime.seconds() - m_incomingOffset.seconds() - preloadInterval.seconds()) {
            unloadAsync();
        }
    } else if (m_incomingSlideIndex == slideIndex) {
        resetLifetime();
        // Back to its first slide while it was on its way out (a jump taken during the transition): it comes in
        // again rather than leaving the slide to the background until it has loaded once more.
        if (current == Phase::outgoing)
            m_forcePhaseIncoming = true;
        // Set after the reset above, which clears both permissions.
        m_allowPhaseIncoming = true;
        m_allowPhaseOutgoing = false;
    } else if (m_outgoingSlideIndex > slideIndex) {
        // On a slide between the first and the last an ordinary advance needs no change. After a
        // jump the object may never have come in, so it is forced in instead of waiting for its
        // first slide's transition.
        if (m_requestedJumpType) {
            resetLifetime();
            if (storedPhase() != Phase::active)
                m_forcePhaseIncoming = true;
            m_allowPhaseIncoming = true;
            m_allowPhaseOutgoing = false;
        }
    } else if (m_outgoingSlideIndex == slideIndex) {
        // The planned exit: the offset and duration worked out by the last reset still apply, so
        // they are not replaced here.
        m_allowPhaseIncoming = false;
        m_allowPhaseOutgoing = true;
        // A failed item has nothing to show on the way out.
        if (current == Phase::failed)
            unloadAsync();
    } else if (isLive(current)) {
        leaveWithTransitionInto(slideIndex);
    } else if (current == Phase::loaded || current == Phase::failed) {
        unloadAsync();
    }
}

void SVEngineMediaObject::didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime)
{
    (void)slideshowTime;
    using S = SVEngineState;
    std::lock_guard lock(m_phaseLock);
    // A pause that begins while the engine waits at a slide is recorded as well, so that resuming shifts
    // the clocks by this pause and not by an older one.
    if ((m_state == S::initializing || m_state == S::playing || m_state == S::waiting) && state == S::paused) {
        // A second change to paused does not get here, so the time of the first one is kept.
        m_pauseSystemTime = systemTime;
    } else if (m_state == S::paused && (state == S::playing || state == S::waiting)) {
        // The clocks move forward by the length of the pause, so each phase continues where it
        // stopped. With a pause at 50 s, a resume at 58 s and an incoming clock of 48 s, the clock
        // becomes 56 s and the object is again 2 s into its transition.
        const SVTime shift = systemTime - m_pauseSystemTime;
        m_lastCheckpointSystemTime += shift;
        m_incomingSystemTime += shift;
        m_activeSystemTime += shift;
        m_outgoingSystemTime += shift;
        m_unloadingSystemTime += shift;
    }
    // Stored last, because the tests above compare the previous state with the new one.
    m_state = state;
}
