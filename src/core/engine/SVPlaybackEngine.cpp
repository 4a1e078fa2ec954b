/*
 * Turns the calls for playing, pausing, stopping and jumping into changes of one engine's state.
 * Commands post a job to displayLinkQueue(), so a job may meet another state than its caller saw.
 * A jump job either ends in performJump(), which sets the next slide and requests an advance, or
 * leaves its target in m_queuedJumpToIndex or m_queuedJumpByDelta, from where
 * provideProcessingTime() issues it again through the public calls. canAdvance() holds back the
 * start of the show for the stage view and the sounds. Frames and stopImmediately() exclude each
 * other through frameLock().
 */
#include "SVPlaybackEngine.h"

#include "SVEngineDelegate.h"
#include "SVEngineMediaObject.h"
#include "SVEngineSlideObject.h"
#include "SVPlaybackDiagnosticsController.h"
#include "SVStageViewProtocol.h"
#include "audio/SVAudioPlayer.h"
#include "audio/SVEngineError.h"

#include <algorithm>
#include <chrono>

namespace {

// A waiting show counts as running: it can be paused, stopped and jumped in like a playing one,
// whereas the jobs for audio markers and network events insist on playing.
bool isRunning(SVEngineState state)
{
    return state == SVEngineState::playing || state == SVEngineState::waiting;
}

// Any index brought into 0 … count − 1 by whole turns of the show.
int wrapped(int index, int count)
{
    // The remainder of a negative index is negative in C++, so count is added and the remainder
    // taken again: with 5 slides, −1 gives −1, then 4, and 7 gives 2, then 7, then 2. An empty
    // show gives 0 instead of a division by zero.
    return count > 0 ? ((index % count) + count) % count : 0;
}

} // namespace

SVPlaybackEngine::SVPlaybackEngine(double renderScale, double framerate) : SVEngine(renderScale, framerate)
{
}

std::shared_ptr<SVPlaybackEngine> SVPlaybackEngine::create(const std::shared_ptr<SVDocument> &document,
                                                           const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                           const std::shared_ptr<SVEngineDelegate> &delegate,
                                                           double preloadInterval)
{
    // setUp() cannot be part of the constructor: it calls shared_from_this(), which needs a
    // shared_ptr that already owns the engine.
    auto engine = make<SVPlaybackEngine>(document, 1.0, 60.0);
    engine->setUp(stageView, delegate, preloadInterval);
    return engine;
}

void SVPlaybackEngine::setUp(const std::shared_ptr<SVStageViewProtocol> &stageView,
                             const std::shared_ptr<SVEngineDelegate> &delegate, double preloadInterval)
{
    setStageView(stageView);
    if (stageView)
        stageView->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(shared_from_this()));
    setDelegate(delegate);
    setPreloadInterval(SVTime::fromSeconds(preloadInterval));
}

void SVPlaybackEngine::addOwnJob(void (SVPlaybackEngine::*job)())
{
    // The queue hands its jobs the engine as an SVEngine; the cast brings back the class whose
    // member is called. An error thrown by the job comes out where the queue runs it, not at the
    // caller of the command.
    displayLinkQueue().addJob([job](SVEngine &engine) { (static_cast<SVPlaybackEngine &>(engine).*job)(); });
}

// ---- Commands ----

bool SVPlaybackEngine::canPlay() const
{
    const SVEngineState state = currentValues().state;
    return state == SVEngineState::stopped || state == SVEngineState::paused;
}

void SVPlaybackEngine::play()
{
    addOwnJob(&SVPlaybackEngine::playJob);
}

bool SVPlaybackEngine::canJumpIn(SVEngineState state) const
{
    return isRunning(state) || (m_jumpsWhilePaused && state == SVEngineState::paused);
}

void SVPlaybackEngine::startPaused()
{
    addOwnJob(&SVPlaybackEngine::startPausedJob);
}

// True while paused too, because pauseJob() is a toggle and resumes a paused show.
bool SVPlaybackEngine::canPause() const
{
    const SVEngineState state = currentValues().state;
    return isRunning(state) || state == SVEngineState::paused;
}

void SVPlaybackEngine::pause()
{
    logState().debug([this] { return className() + QStringLiteral(".pause() -----------------------------"); });
    addOwnJob(&SVPlaybackEngine::pauseJob);
}

bool SVPlaybackEngine::canStop() const
{
    const SVEngineState state = currentValues().state;
    return state == SVEngineState::initializing || isRunning(state) || state == SVEngineState::paused;
}

void SVPlaybackEngine::stop()
{
    // Tested before queuing, so a wrong state throws at the caller, while play() and pause() throw
    // from inside their jobs.
    if (!canStop())
        throw SVEngineError(SVEngineError::Code::invalidState);
    logState().debug([this] { return className() + QStringLiteral(".stop() ------------------------------"); });
    addOwnJob(&SVPlaybackEngine::stopStep);
}

// Takes the same two steps as stopStep(), without a job. The frame lock keeps them from falling
// into the middle of a frame. An engine already stopped is left alone, or it would go back to
// stopping.
void SVPlaybackEngine::stopImmediately()
{
    std::lock_guard lock(frameLock());
    if (state() == SVEngineState::stopped)
        return;
    setSystemTimeAtFadeoutBegin(currentSystemTime());
    assignState(SVEngineState::stopping);
}

bool SVPlaybackEngine::canJumpTo(int slideIndex) const
{
    // The values are read once for all the tests. With 5 slides and slide 2 showing, 0, 1, 3 and 4
    // are accepted; 2, −1 and 5 are not.
    const SVEngineValues values = currentValues();
    return canJumpIn(values.state) && slideIndex >= 0 && slideIndex < values.count &&
           slideIndex != values.currentSlideIndex;
}

void SVPlaybackEngine::jumpTo(int slideIndex)
{
    logState().debug(QString());
    logState().debug([&] { return className() + QStringLiteral(".jump(to:) -> ") + QString::number(slideIndex); });
    // A refusal because of the state carries invalidIndex too, so the code alone does not tell the
    // two reasons apart.
    if (!canJumpTo(slideIndex))
        throw SVEngineError(SVEngineError::Code::invalidIndex);
    displayLinkQueue().addJob(
        [slideIndex](SVEngine &engine) { static_cast<SVPlaybackEngine &>(engine).jumpToJob(slideIndex); });
}

bool SVPlaybackEngine::canJumpBy(int delta) const
{
    const SVEngineValues values = currentValues();
    if (!canJumpIn(values.state))
        return false;
    const int target = values.currentSlideIndex + delta;
    // In a looping show any delta passes, as jumpByJob() wraps the target. Otherwise the target
    // must be a slide: from slide 3 of 5, +1 passes and +2 does not.
    return (target >= 0 && target < values.count) || settingsValues().loops;
}

void SVPlaybackEngine::jumpBy(int delta)
{
    logState().debug(QString());
    logState().debug([&] { return className() + QStringLiteral(".jump(by:) -> ") + QString::number(delta); });
    if (!canJumpBy(delta))
        throw SVEngineError(SVEngineError::Code::invalidIndex);
    displayLinkQueue().addJob([delta](SVEngine &engine) { static_cast<SVPlaybackEngine &>(engine).jumpByJob(delta); });
}

void SVPlaybackEngine::jumpWithUserEvent()
{
    addOwnJob(&SVPlaybackEngine::userEventJob);
}

void SVPlaybackEngine::jumpWithAudioMarker()
{
    // The lambda lets audioMarkerJob() take its default argument, which a call through a member
    // pointer could not. Without a due time the marker is judged by the system time at which the
    // job runs.
    displayLinkQueue().addJob([](SVEngine &engine) { static_cast<SVPlaybackEngine &>(engine).audioMarkerJob(); });
}

void SVPlaybackEngine::jumpWithNetworkEvent()
{
    addOwnJob(&SVPlaybackEngine::networkEventJob);
}

void SVPlaybackEngine::setAllowJumpImmediately(std::function<bool()> allow)
{
    // An empty function is replaced by one that answers false.
    m_allowJumpImmediately = allow ? std::move(allow) : [] { return false; };
}

// ---- Jobs ----

void SVPlaybackEngine::playJob()
{
    // A fresh engine does not change its state here: it requests an advance, and canAdvance()
    // decides in which frame the first slide comes on. A paused one has its time origin moved
    // before it plays again.
    if (state() == SVEngineState::initializing) {
        setRequestedJumpType(ContinueType::slideDuration);
        setAdvancesPaused(false);
    } else if (state() == SVEngineState::paused) {
        unpause();
        setState(SVEngineState::playing);
    } else {
        throw SVEngineError(SVEngineError::Code::invalidState);
    }
}

void SVPlaybackEngine::startPausedJob()
{
    if (state() != SVEngineState::initializing)
        throw SVEngineError(SVEngineError::Code::invalidState);
    setRequestedJumpType(ContinueType::slideDuration);
    // Apart from the state in which the show arrives, this makes canAdvance() leave out the lead
    // for the sounds.
    setAdvancesPaused(true);
}

void SVPlaybackEngine::pauseJob()
{
    if (isRunning(state())) {
        // unpause() measures the length of the pause from this moment.
        setPauseSystemTime(currentSystemTime());
        setState(SVEngineState::paused);
        // A marker's jump still to come goes at once after the pause, counting from then.
        setRequestedJumpDueTime(std::nullopt);
    } else if (state() == SVEngineState::paused) {
        unpause();
        setState(SVEngineState::playing);
    } else {
        throw SVEngineError(SVEngineError::Code::invalidState);
    }
}

void SVPlaybackEngine::unpause()
{
    // Moves the origin later by the length of the pause, so the show's time goes on where it
    // stood: with origin 100, a pause at 110 and a resume at 117, the origin becomes 107 and the
    // elapsed time is 10 again.
    setOriginSystemTime(originSystemTime() + (currentSystemTime() - pauseSystemTime()));
}

void SVPlaybackEngine::stopStep()
{
    setSystemTimeAtFadeoutBegin(currentSystemTime());
    setState(SVEngineState::stopping);
}

bool SVPlaybackEngine::canJumpImmediately() const
{
    // No transition runs on while paused, nor any other advance: the jump would wait for the resume.
    if (m_jumpsWhilePaused && state() == SVEngineState::paused)
        return true;
    // A pending advance of another kind goes first. A pending user event does not block, so a
    // further jump can replace its target. Because this test stands before the callback, it holds
    // even where jumps during a transition are allowed.
    if (requestedJumpType() && *requestedJumpType() != ContinueType::userEvent)
        return false;
    if (m_allowJumpImmediately && m_allowJumpImmediately())
        return true;
    return phase() == SVEnginePhase::slide;
}

void SVPlaybackEngine::jumpToJob(int slideIndex)
{
    if (!canJumpImmediately()) {
        // A later index overwrites an earlier one, so the last of several queued jumps counts.
        m_queuedJumpToIndex = slideIndex;
        return;
    }
    // With +1 the search for an included slide runs forward, whichever way the target lies.
    performJump(adjustJumpIndex(slideIndex, playbackVariant(), +1));
}

void SVPlaybackEngine::jumpByJob(int delta)
{
    if (!canJumpImmediately()) {
        // Deltas add up: two steps of +1 leave +2, while +1 and −1 leave 0, which
        // provideProcessingTime() takes as nothing queued.
        m_queuedJumpByDelta += delta;
        return;
    }
    // On the last of 5 slides, +1 makes 5, which becomes 0 in a looping show and 4 in any other.
    int target = currentSlideIndex() + delta;
    // Past either end a looping show goes round, exactly as the queued form of the jump does: one slide on
    // from the last is slide 0, not the closing copy of it.
    if (target < 0 || target >= count())
        target = settingsValues().loops ? wrapped(target, count()) : std::clamp(target, 0, std::max(count() - 1, 0));
    performJump(adjustJumpIndex(target, playbackVariant(), delta));
}

int SVPlaybackEngine::adjustJumpIndex(int index, const std::optional<QString> &variant, int delta) const
{
    if (!variant)
        return index;
    const auto &slides = SVEngine::slideObjects();
    // An index outside the list counts as included, which ends the search, and so does a slide
    // without a chapter.
    const auto excluded = [&](int i) {
        if (i < 0 || i >= static_cast<int>(slides.size()))
            return false;
        const auto &chapter = slides[size_t(i)]->chapterValues();
        return chapter && !chapter->isIncluded(variant);
    };
    // A search that would never move, or that runs back past the first slide, goes forward instead.
    int step = delta == 0 ? 1 : delta;
    // With a delta of −2 and slides 3 and 1 excluded, the search goes from 3 to 1 and then to −1,
    // which becomes 0 with a step of +1; from there it tries one slide after another. The step is
    // never 0, so the search always comes to an end.
    while (excluded(index)) {
        int candidate = index + step;
        if (candidate < 0) {
            candidate = 0;
            step = 1;
        }
        // A long step can leap over the end: with 5 slides, slide 4 excluded and a delta of +3,
        // candidate 7 is cut to 5.
        if (candidate > count())
            return count();
        index = candidate;
    }
    return index;
}

void SVPlaybackEngine::performJump(int slideIndex)
{
    // count() itself is let through, since adjustJumpIndex() can answer with it; the size test
    // below decides whether a slide stands there.
    const int target = std::clamp(slideIndex, 0, std::max(count(), 0));
    const auto &slides = SVEngine::slideObjects();
    if (target >= static_cast<int>(slides.size()))
        return;
    const SVEngineSlideObject &slide = *slides[size_t(target)];
    setNextSlideIndex(target);
    // Asks for the media at the target's checkpoint time ahead of the request to advance.
    loadMediaObjects(slide.checkpointTime());
    setRequestedJumpType(ContinueType::userEvent);
    // Without this, a jump made while paused would set the show going on the new slide.
    if (state() == SVEngineState::paused)
        setAdvancesPaused(true);
    // Both the current media and those the target requires learn the kind of jump; an object in
    // both sets is told twice, with the same value.
    for (const auto &object : currentMediaObjects())
        object->setRequestedJumpType(requestedJumpType());
    for (const auto &object : slide.requiredMediaObjects())
        object->setRequestedJumpType(requestedJumpType());
    SVPlaybackDiagnosticsController::shared().setUpcomingRequiredMediaObjects(slide.requiredMediaObjects());
}

void SVPlaybackEngine::executeQueuedJumpToIndex()
{
    if (!m_queuedJumpToIndex)
        return;
    // jumpTo() checks the index against the present state and slide. If it refuses, for instance
    // because the target has become the current slide, the jump is dropped: the index is cleared
    // either way.
    try {
        jumpTo(*m_queuedJumpToIndex);
    } catch (const SVEngineError &) {
    }
    m_queuedJumpToIndex.reset();
}

void SVPlaybackEngine::executeQueuedJumpByDelta()
{
    const int current = currentSlideIndex();
    const int target = current + m_queuedJumpByDelta;
    // The total is first turned into a slide, so that a show that does not loop goes to its end
    // instead of having jumpBy() refuse: from slide 1 of 5, +9 becomes +3. In a looping show +9
    // reaches wrapped(10, 5) = 0 and becomes −1.
    const int reached =
        settingsValues().loops ? wrapped(target, count()) : std::clamp(target, 0, std::max(count() - 1, 0));
    try {
        jumpBy(reached - current);
    } catch (const SVEngineError &) {
    }
    m_queuedJumpByDelta = 0;
}

void SVPlaybackEngine::userEventJob()
{
    // On a slide that does not continue by a user event the call is ignored without an error.
    const auto &slides = SVEngine::slideObjects();
    const int index = currentSlideIndex();
    if (index >= 0 && index < static_cast<int>(slides.size()) &&
        slides[size_t(index)]->slideValues().continueType == ContinueType::userEvent)
        setRequestedJumpType(ContinueType::userEvent);
}

void SVPlaybackEngine::networkEventJob()
{
    if (state() != SVEngineState::playing)
        throw SVEngineError(SVEngineError::Code::invalidState);
    setRequestedJumpType(ContinueType::networkEvent);
}

void SVPlaybackEngine::audioMarkerJob(std::optional<SVTime> dueTime)
{
    if (state() != SVEngineState::playing)
        throw SVEngineError(SVEngineError::Code::invalidState);
    const auto &slides = SVEngine::slideObjects();
    const int index = currentSlideIndex();
    if (index < 0 || index >= static_cast<int>(slides.size()) ||
        slides[size_t(index)]->slideValues().continueType != ContinueType::audioMarker)
        return;
    // A marker on its way to its frame already carries the show on.
    if (requestedJumpType() == ContinueType::audioMarker)
        return;
    // The marker of the slide just left must not carry the show on at once.
    const double grace = lastJumpType() == ContinueType::userEvent ? userJumpMarkerGrace : markerGrace;
    // After a user's jump at 20.0, a marker due at 20.2 is ignored, as it is not later than 20.25;
    // after another kind of jump the limit is 20.05 and the same marker counts.
    if (dueTime.value_or(currentSystemTime()) > lastJumpTime() + grace) {
        setRequestedJumpType(ContinueType::audioMarker);
        setRequestedJumpDueTime(dueTime);
    }
}

// ---- Hooks ----

void SVPlaybackEngine::provideProcessingTime(const SVTime &systemTime)
{
    // Held through the base class's whole frame, so stopImmediately() on another thread waits
    // until the frame is done.
    std::lock_guard lock(frameLock());
    if (phase() == SVEnginePhase::slide) {
        // An index goes before a delta: with both queued, the delta waits for a later frame.
        if (m_queuedJumpToIndex)
            executeQueuedJumpToIndex();
        else if (m_queuedJumpByDelta != 0)
            executeQueuedJumpByDelta();
    }
    SVEngine::provideProcessingTime(systemTime);
}

bool SVPlaybackEngine::canAdvance(int slideIndex)
{
    if (state() == SVEngineState::initializing) {
        const auto view = stageView();
        if (view && !view->hasLearntPresentationDelay()) {
            // Set once, in the first frame that has to wait: if that is at 10.0, frames from 10.5
            // on no longer wait, even without a learnt delay.
            if (!m_stageLearningSince)
                m_stageLearningSince = currentSystemTime();
            if ((currentSystemTime() - *m_stageLearningSince).seconds() < stageLearningLimit)
                return false;
        }
        if (!advancesPaused()) {
            if (!m_showStart) {
                // The base class must agree first, so that no sounds are handed on while it still
                // holds the start back.
                if (!SVEngine::canAdvance(slideIndex))
                    return false;
                const SVTime start =
                    currentSystemTime() + SVTime::fromSeconds(showStartLead, frameDuration().timescale());
                // With nothing cued the lead serves no purpose, so the advance is granted in this
                // very frame.
                if (!cueShowStart(slideIndex, start))
                    return true;
                // Kept for the following frames, so the sounds are cued once and the start does
                // not move away with the current time.
                m_showStart = start;
            }
            // The start waits for the first frame at or after its moment and counts the show's time from it.
            if (requestedJumpType())
                setRequestedJumpDueTime(m_showStart);
        }
    }
    return SVEngine::canAdvance(slideIndex);
}

bool SVPlaybackEngine::cueShowStart(int slideIndex, const SVTime &start)
{
    const auto &slides = SVEngine::slideObjects();
    if (slideIndex < 0 || slideIndex >= int(slides.size()))
        return false;
    const SVTime checkpoint = slides[size_t(slideIndex)]->checkpointTime();
    bool cued = false;
    // The difference is the system time at which the show's time 0 falls: a start at 50.15 from a
    // checkpoint at 2.0 gives 48.15. The call stands before || cued so that it is made for every
    // object; the other way round, the first success would skip the rest.
    for (const auto &object : currentMediaObjects())
        cued = object->cueShowStart(checkpoint, start - checkpoint) || cued;
    return cued;
}

void SVPlaybackEngine::didFireAudioMarker(SVAudioPlayer &player)
{
    logAudio().debug([this] { return className() + QStringLiteral(".didFireAudioMarker(…)"); });
    // The marker is heard as the frame made a presentation delay earlier is seen: the next slide comes on in
    // that frame, and the show goes on from its time, so that the music keeps its time.
    std::optional<SVTime> due;
    // A marker heard at 80.30 with a presentation delay of 0.05 is due at 80.25. audioMarkerJob()
    // compares this with lastJumpTime(), so both must count from the same zero. When the player
    // knows no time, the due time stays empty.
    if (const auto heardAt = player.lastMarkerHeardAt()) {
        const auto made =
            *heardAt - std::chrono::duration_cast<std::chrono::steady_clock::duration>(presentationDelay());
        due = SVTime::fromSeconds(std::chrono::duration<double>(made.time_since_epoch()).count());
    }
    displayLinkQueue().addJob([due](SVEngine &engine) { static_cast<SVPlaybackEngine &>(engine).audioMarkerJob(due); });
    // The delegate is told now, whether or not the queued job goes on to advance the show.
    if (const auto receiver = delegate())
        receiver->didHandleAudioMarker(std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
}

void SVPlaybackEngine::createEngineMediaObjects(SVEngineSlideObject &engineSlide,
                                                const std::shared_ptr<SVSlideObject> &slide,
                                                const std::shared_ptr<SVDocument> &document)
{
    // The base class comes first, as it makes the objects that the loop marks.
    SVEngine::createEngineMediaObjects(engineSlide, slide, document);
    for (const auto &object : engineSlide.mediaObjects())
        object->setWantsAsyncLoading(true);
}

void SVPlaybackEngine::cleanupAfterStopping()
{
    // The view is paused before the base class cleans up; it may be absent.
    if (const auto view = stageView())
        view->setPaused(true);
    SVEngine::cleanupAfterStopping();
}
