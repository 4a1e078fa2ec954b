#pragma once

#include "SVEngineMediaObjectPhase.h"
#include "SVEngineSound.h"
#include "SVEngineState.h"
#include "SVTime.h"
#include "audio/SVAudioPlayer.h"
#include "layers/SVMediaObject.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/RecursiveLock.h"
#include "platform/foundation/Subject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class SVDocument;
class SVEngineDuckingMixin;
class SVEngineProtocol;
class SVStageViewProtocol;

// The base of every engine object that stands for one layer or audio item. It keeps the item's lifetime in
// slides and the slideshow times of its four phase boundaries, moves it through its phases frame by frame
// by system time, loads and unloads it on the engine's load queue (the engine's current media objects follow),
// shifts its clocks across pauses, and computes the volume rule the audio-bearing kinds share.
//
// Kinds are made with make<Kind>(…), which runs the lifetime computation after construction so that the
// kinds' overrides of the window offsets and of the natural length apply. Every kind supplies load() and
// unload(); load() ends by setting the phase to loaded, or calls loadDidFail() when the medium cannot be
// read, after which nothing waits for the object and the show goes on without it.
//
// The phase is the one value shared with the load queue: it is read and written under the object's
// re-entrant lock, and its observers hear of changes on the main queue. Everything else belongs to the
// frame's thread (and to construction).
class SVEngineMediaObject : public HVInstanceInfoMixin, public std::enable_shared_from_this<SVEngineMediaObject> {
public:
    using Phase = SVEngineMediaObjectPhase;
    using ContinueType = SVSlideObject::Values::ContinueType;
    using LoadDurationHandler = std::function<void(double seconds)>;

    // The audio players' master volume default.
    static constexpr const char *masterVolumeKey = SVAudioPlayer::masterVolumeKey;

    // Constructs the kind and computes its lifetime; throws what either throws.
    template <class Kind, class... Args> static std::shared_ptr<Kind> make(Args &&...args)
    {
        auto object = std::make_shared<Kind>(std::forward<Args>(args)...);
        object->resetMediaObjectLifeTime();
        return object;
    }

    // Copies the item's media values and takes the incoming slide from the model slide's index; throws
    // SVEngineError (invalidIndex) when the slide has no index in its document. The document is for the
    // kinds. Does not compute the lifetime: make<Kind>() does.
    SVEngineMediaObject(const std::shared_ptr<SVMediaObject> &mediaObject, const std::shared_ptr<SVSlideObject> &slide,
                        const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);
    ~SVEngineMediaObject() override;
    SVEngineMediaObject(const SVEngineMediaObject &) = delete;
    SVEngineMediaObject &operator=(const SVEngineMediaObject &) = delete;

    // ---- Identity ----
    QString id() const { return displayName(); }
    // A fresh UUID text; equality and hashing of the sets the engine keeps follow it.
    const QString &hashID() const { return m_hashID; }
    virtual QString displayName() const { return instanceIdentifier(); }
    virtual QString debugName() const { return displayName(); }
    // Sent on the main queue before each change of the phase.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // ---- Phase ----
    // constrainedPhase(), under the lock.
    Phase phase() const;
    // Under the lock: nothing for the phase already stored; otherwise announces the change on the main
    // queue, then willChangePhase(), the store and didChangePhase() on the calling thread.
    void setPhase(Phase phase);
    // The stored phase as the base class reads it, under the lock.
    Phase unconstrainedPhase() const;
    // What phase() reports: the stored phase here; kinds whose player is not ready yet may say loading.
    virtual Phase constrainedPhase() const { return m_phase; }
    virtual void willChangePhase() {}
    virtual void didChangePhase() {}
    // The re-entrant lock the phase is kept under; hold it to test and set the phase in one step.
    platform::RecursiveLock &phaseLock() const { return m_phaseLock; }

    bool allowPhaseIncoming() const { return m_allowPhaseIncoming; }
    void setAllowPhaseIncoming(bool allow) { m_allowPhaseIncoming = allow; }
    bool allowPhaseOutgoing() const { return m_allowPhaseOutgoing; }
    void setAllowPhaseOutgoing(bool allow) { m_allowPhaseOutgoing = allow; }

    // ---- Engine and snapshot ----
    std::shared_ptr<SVEngineProtocol> engine() const { return m_engine.lock(); }
    void setEngine(const std::weak_ptr<SVEngineProtocol> &engine) { m_engine = engine; }
    // The engine when it ducks (it adopts SVEngineDuckingMixin), else none.
    std::shared_ptr<SVEngineDuckingMixin> duckingEngine() const;

    const SVMediaObject::MediaValues &mediaValues() const { return m_mediaValues; }
    void setMediaValues(const SVMediaObject::MediaValues &values) { m_mediaValues = values; }
    // Seconds of the medium's natural length; set by the kinds that have one.
    double mediaDuration() const { return m_mediaDuration; }
    void setMediaDuration(double seconds) { m_mediaDuration = seconds; }
    int incomingSlideIndex() const { return m_incomingSlideIndex; }
    void setIncomingSlideIndex(int index) { m_incomingSlideIndex = index; }
    int outgoingSlideIndex() const { return m_outgoingSlideIndex; }
    void setOutgoingSlideIndex(int index) { m_outgoingSlideIndex = index; }
    bool wantsAsyncLoading() const { return m_wantsAsyncLoading; }
    void setWantsAsyncLoading(bool wants) { m_wantsAsyncLoading = wants; }
    // Marks the engine's current advance as a jump or a loop pass.
    const std::optional<ContinueType> &requestedJumpType() const { return m_requestedJumpType; }
    virtual void setRequestedJumpType(const std::optional<ContinueType> &type) { m_requestedJumpType = type; }
    // Start (or restart) the incoming phase at the next frame whatever the times say.
    bool forcePhaseIncoming() const { return m_forcePhaseIncoming; }
    void setForcePhaseIncoming(bool force) { m_forcePhaseIncoming = force; }
    // The renderers made from now on may draw a small picture at hand in place of the medium until it has
    // loaded, instead of the object waiting for it; the kinds that have such a picture take it. Before
    // createLayerRenderer().
    virtual void startFromStandIn() {}

    // ---- Lifetime: windows in slideshow time ----
    const SVTime &duration() const { return m_duration; }
    void setDuration(const SVTime &time) { m_duration = time; }
    const SVTime &incomingOffset() const { return m_incomingOffset; }
    void setIncomingOffset(const SVTime &time) { m_incomingOffset = time; }
    const SVTime &incomingDuration() const { return m_incomingDuration; }
    void setIncomingDuration(const SVTime &time) { m_incomingDuration = time; }
    const SVTime &outgoingOffset() const { return m_outgoingOffset; }
    void setOutgoingOffset(const SVTime &time) { m_outgoingOffset = time; }
    const SVTime &outgoingDuration() const { return m_outgoingDuration; }
    void setOutgoingDuration(const SVTime &time) { m_outgoingDuration = time; }
    const SVTime &incomingSlideshowTime() const { return m_incomingSlideshowTime; }
    void setIncomingSlideshowTime(const SVTime &time) { m_incomingSlideshowTime = time; }
    const SVTime &activeSlideshowTime() const { return m_activeSlideshowTime; }
    void setActiveSlideshowTime(const SVTime &time) { m_activeSlideshowTime = time; }
    const SVTime &outgoingSlideshowTime() const { return m_outgoingSlideshowTime; }
    void setOutgoingSlideshowTime(const SVTime &time) { m_outgoingSlideshowTime = time; }
    const SVTime &unloadingSlideshowTime() const { return m_unloadingSlideshowTime; }
    void setUnloadingSlideshowTime(const SVTime &time) { m_unloadingSlideshowTime = time; }

    // ---- Phase clocks in system time ----
    // Kept under the phase lock: an unload on the load queue sets them back to zero while frames read and
    // advance them.
    SVTime incomingSystemTime() const;
    void setIncomingSystemTime(const SVTime &time);
    SVTime activeSystemTime() const;
    void setActiveSystemTime(const SVTime &time);
    SVTime outgoingSystemTime() const;
    void setOutgoingSystemTime(const SVTime &time);
    SVTime unloadingSystemTime() const;
    void setUnloadingSystemTime(const SVTime &time);
    SVTime lastCheckpointSystemTime() const;
    void setLastCheckpointSystemTime(const SVTime &time);
    SVTime pauseSystemTime() const;
    void setPauseSystemTime(const SVTime &time);

    // ---- Ducking and volume ----
    // The share of the others' volume this object takes away while it is the master ducking object.
    virtual double duckingFactor() const { return 1.0; }
    virtual int duckingPriority() const { return 0; }
    // Written by the engine's jobs or at creation, read by the frame and the audio threads.
    bool isMuted() const { return m_isMuted.load(); }
    virtual void setMuted(bool muted) { m_isMuted = muted; }
    // The user default "masterVolume" (1.0 unless the user stored another).
    static double masterVolume() { return SVAudioPlayer::masterVolume(); }
    // The item's volume at this frame: muted 0; the volume times its envelope at the file position
    // (limited to 0 … 10), faded over the incoming and outgoing windows, ducked unless this object is the
    // master, times the master volume; limited to 0 … 10.
    double currentAudioVolume(const SVEngineSound &sound, const SVTime &systemTime, const SVTime &slideshowTime) const;
    virtual void setVolume(double volume, const SVTime &systemTime)
    {
        (void)volume;
        (void)systemTime;
    }

    // ---- Lifetime computation ----
    // Slide-bound for a lifetime of 1 or more, else the medium's natural length; throws SVEngineError
    // (invalidObjectGraph) when the engine is gone.
    virtual void resetMediaObjectLifeTime();
    virtual void resetDiscreteMediaObjectLifeTime(int slideCount);
    virtual void resetNaturalMediaObjectLifeTime();
    // The windows that the transition into a slide gives its items, at the engine's frame timescale (zero
    // without an engine): an item comes in during the transition into its first slide and leaves during the
    // transition into the slide on which it goes out.
    virtual SVTime incomingOffsetForSlide(int slideIndex) const;
    virtual SVTime incomingDurationForSlide(int slideIndex) const;
    virtual SVTime outgoingOffsetForSlide(int slideIndex) const;
    virtual SVTime outgoingDurationForSlide(int slideIndex) const;
    // The half-open range of slides that require the item: (incoming, outgoing).
    std::pair<int, int> slideIndexRange() const { return {m_incomingSlideIndex, m_outgoingSlideIndex}; }
    // (start, end) in slideshow time; (zero, zero) without an engine.
    std::pair<SVTime, SVTime> slideshowTimeRange() const;

    // ---- What the engine calls ----
    virtual void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView) { (void)stageView; }
    virtual void prepareForStartTime(const SVTime &slideshowTime) { (void)slideshowTime; }
    // The show is to start from its slide at `checkpoint` with slideshow time counted from the system time
    // `origin`: an object whose sound begins with it hands that start on ahead and answers true.
    virtual bool cueShowStart(const SVTime &checkpoint, const SVTime &origin)
    {
        (void)checkpoint;
        (void)origin;
        return false;
    }
    // From inactive or unloading only: phase loading, then load() (on the load queue when wanted) and the
    // request to join the engine's current media objects.
    virtual void loadAsync();
    // Unless already unloading: phase unloading, the request to leave the current media objects at once,
    // then unload() (on the load queue when wanted), phase inactive and the phase clocks back to zero.
    virtual void unloadAsync();
    virtual void load() = 0;
    virtual void unload() = 0;
    // One frame: the phase machine for slide-bound items.
    virtual void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime);
    virtual void provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime);
    // The phase machine of a slide-bound item at the system time although the engine stands paused, as the
    // frames would have run it: for a slide the engine entered while paused.
    void runPhasesWhilePaused(const SVTime &systemTime);
    // The engine entered a slide.
    virtual void didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime);
    virtual void didAdvanceDiscrete(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime);
    // The engine changed state: a pause records its time, the resume shifts every phase clock by its length.
    virtual void didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime);
    SVEngineState state() const { return m_state; }
    void setState(SVEngineState state) { m_state = state; }

    // ---- Load timing ----
    // Seconds of the monotonic clock when loading began and ended; each assignment of the end hands the
    // load's length to the load-duration handler.
    double loadStartTime() const { return m_loadStartTime; }
    void setLoadStartTime(double seconds) { m_loadStartTime = seconds; }
    double loadEndTime() const { return m_loadEndTime; }
    void setLoadEndTime(double seconds);
    const LoadDurationHandler &loadDurationHandler() const { return m_loadDurationHandler; }
    void setLoadDurationHandler(LoadDurationHandler handler) { m_loadDurationHandler = std::move(handler); }
    // Seconds of a clock that never jumps (not the time of day): lengths measured on it stay true when the
    // system time is set.
    static double monotonicSeconds();

protected:
    // For objects without a model item behind them (stand-ins, tests): incoming and outgoing slide 0.
    SVEngineMediaObject();

    // The stored phase, for kinds that read it without the constraint (take phaseLock() when on another
    // thread than the frame's).
    Phase storedPhase() const { return m_phase; }
    // For load(): logs the reason on the engine's log and sets the phase to failed.
    void loadDidFail(const QString &reason);
    // The engine's frame timescale (the default one without an engine).
    int32_t frameTimescale() const;

    // ---- For the kinds with sound ----
    // A sound that ducks the others joins the engine's ducking objects as it starts to come in and leaves
    // them as it starts to go out; for didChangePhase().
    void changeDucking(const SVEngineSound &sound);
    // The ducking factor of a sound that ducks the others; 0 for one that does not.
    static double soundDuckingFactor(const SVEngineSound &sound)
    {
        return sound.duckingEnabled ? sound.duckingFactor : 0.0;
    }

private:
    void logUnsupportedLifetime(const char *function) const;
    void runPhases(const SVTime &systemTime);
    // Leave with the transition into `slideIndex`.
    void leaveWithTransitionInto(int slideIndex);
    void resetPhaseClocks();
    // On the calling thread, or on the engine's load queue when loading is asynchronous.
    void runLoadWork(const std::function<void(const std::shared_ptr<SVEngineMediaObject> &)> &work);
    SVTime zeroTime() const;
    // One phase clock read or written under the phase lock.
    SVTime lockedClock(SVTime SVEngineMediaObject::*clock) const;
    void setLockedClock(SVTime SVEngineMediaObject::*clock, const SVTime &time);

    QString m_hashID;
    platform::Subject<> m_objectWillChange;
    mutable platform::RecursiveLock m_phaseLock;
    Phase m_phase = Phase::inactive;
    bool m_allowPhaseIncoming = true;
    bool m_allowPhaseOutgoing = true;
    std::weak_ptr<SVEngineProtocol> m_engine;
    SVMediaObject::MediaValues m_mediaValues;
    double m_mediaDuration = 0.0;
    int m_incomingSlideIndex = 0;
    int m_outgoingSlideIndex = 0;
    bool m_wantsAsyncLoading = true;
    std::optional<ContinueType> m_requestedJumpType;
    bool m_forcePhaseIncoming = false;
    SVTime m_duration;
    SVTime m_incomingOffset;
    SVTime m_incomingDuration;
    SVTime m_outgoingOffset;
    SVTime m_outgoingDuration;
    SVTime m_incomingSlideshowTime;
    SVTime m_activeSlideshowTime;
    SVTime m_outgoingSlideshowTime;
    SVTime m_unloadingSlideshowTime;
    SVTime m_incomingSystemTime;
    SVTime m_activeSystemTime;
    SVTime m_outgoingSystemTime;
    SVTime m_unloadingSystemTime;
    SVTime m_lastCheckpointSystemTime;
    SVTime m_pauseSystemTime;
    std::atomic<bool> m_isMuted{false};
    double m_loadStartTime = 0.0;
    double m_loadEndTime = 0.0;
    LoadDurationHandler m_loadDurationHandler;
    SVEngineState m_state = SVEngineState::initializing;
};
