#pragma once

#include "SVEngineDuckingMixin.h"
#include "SVEngineLogs.h"
#include "SVEngineMediaObjectSet.h"
#include "SVEngineProtocol.h"
#include "SVEngineRenderProtocol.h"
#include "SVEngineValues.h"
#include "SVFrameRate.h"
#include "SVSlideEffectValues.h"
#include "SVTime.h"
#include "audio/SVAudioPlayerDelegate.h"
#include "layers/SVMediaObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/HVJobQueue.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class SVAudioObject;
class SVDocument;
class SVEngineMediaObject;
class SVEngineSlideObject;
class SVEngineVisualObject;
class SVImageObject;
class SVLayerRendererProtocol;
class SVMapObject;
class SVRendererFactory;
class SVStageRendererProtocol;
class SVStageViewProtocol;
class SVTextObject;
class SVTransitionRendererProtocol;
class SVVideoObject;
class SVVisualObject;
namespace platform {
class DispatchQueue;
}

// The engine: turns one slideshow document into timed frames. It copies the document's settings, slides,
// layers and audio items into its own slide and media objects when it is made, and is then driven frame by
// frame: a driver sets currentSystemTime and calls render(). Each frame runs the jobs other threads queued,
// turns system time into slideshow time, advances when it may, ducks audio, lets the current media objects
// run their phase machines, draws the layers, the transition, background and foreground, loads the media of
// coming slides one preload interval ahead and reports to its delegate.
//
// Engines are made with make<Engine>(document, constructor arguments…): the constructor stores the fields,
// then the snapshot runs, so that the subclasses' overrides (frame duration, loop-around, factories) apply.
//
// Threads: the frame's thread owns the engine's fields. Others reach it through displayLinkQueue(), whose
// jobs the next frame runs first; the snapshot currentValues() is published on the main queue. The few
// operations that act at once from another thread (the clean-up after stopping, an immediate stop) take the
// frame lock, so that they never interleave with a frame.
class SVEngine : public SVEngineProtocol,
                 public SVEngineRenderProtocol,
                 public SVAudioPlayerDelegate,
                 public SVEngineDuckingMixin,
                 public HVInstanceInfoMixin,
                 public std::enable_shared_from_this<SVEngine> {
public:
    using ContinueType = SVSlideObject::Values::ContinueType;
    using Tag = SVMediaObject::MediaValues::Tag;
    using Phase = SVEngineMediaObjectPhase;

    // Constructs the engine with the arguments and takes its snapshot of the document; throws the
    // snapshot's error (no engine results then).
    template <class Engine = SVEngine, class... Args>
    static std::shared_ptr<Engine> make(const std::shared_ptr<SVDocument> &document, Args &&...args)
    {
        auto engine = std::make_shared<Engine>(std::forward<Args>(args)...);
        engine->initialize(document);
        return engine;
    }
    static std::shared_ptr<SVEngine> create(const std::shared_ptr<SVDocument> &document, double renderScale = 1.0,
                                            SVFrameRate framerate = SVFrameRate(60))
    {
        return make<SVEngine>(document, renderScale, framerate);
    }

    // The engine steps by one frame of `framerate`; an invalid rate steps at the stage's 60 frames a second.
    explicit SVEngine(double renderScale = 1.0, SVFrameRate framerate = SVFrameRate(60));
    ~SVEngine() override;
    SVEngine(const SVEngine &) = delete;
    SVEngine &operator=(const SVEngine &) = delete;

    // ---- Class loggers ----
    static platform::HVLogger &log() { return SVEngineLogs::log(); }
    static platform::HVLogger &logState() { return SVEngineLogs::logState(); }
    static platform::HVLogger &logVisual() { return SVEngineLogs::logVisual(); }
    static platform::HVLogger &logAudio() { return SVEngineLogs::logAudio(); }
    static platform::HVLogger &logRender() { return SVEngineLogs::logRender(); }

    // ---- SVEngineProtocol and SVEngineRenderProtocol ----
    const SVSettings::Values &settingsValues() const override { return m_settingsValues; }
    const SVStageSettingsValues &stageSettingsValues() const override { return m_stageSettingsValues; }
    // The installed factory when the engine was made, unless another is set before the renderers are made.
    std::shared_ptr<SVRendererFactory> rendererFactory() const override { return m_rendererFactory; }
    void setRendererFactory(std::shared_ptr<SVRendererFactory> factory) { m_rendererFactory = std::move(factory); }
    const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const override { return m_slideObjects; }
    int count() const override { return static_cast<int>(m_slideObjects.size()) - 1; }
    std::shared_ptr<SVEngineDelegate> delegate() const override;
    void setDelegate(const std::weak_ptr<SVEngineDelegate> &delegate) override;
    SVTime preloadInterval() const override { return m_preloadInterval; }
    void setPreloadInterval(const SVTime &interval) { m_preloadInterval = interval; }
    SVEngineValues currentValues() const override;
    SVEngineState state() const override { return m_state; }
    SVEnginePhase phase() const override { return m_phase; }
    void setPhase(SVEnginePhase phase) { m_phase = phase; }
    int currentSlideIndex() const override { return m_currentSlideIndex; }
    void setCurrentSlideIndex(int index) { m_currentSlideIndex = index; }
    int nextSlideIndex() const override { return m_nextSlideIndex; }
    void setNextSlideIndex(int index) { m_nextSlideIndex = index; }
    // The stage view sets the time before each frame on its own thread while commands read it on theirs.
    SVTime currentSystemTime() const override
    {
        std::lock_guard lock(m_frameMutex);
        return m_currentSystemTime;
    }
    void setCurrentSystemTime(const SVTime &time) override
    {
        std::lock_guard lock(m_frameMutex);
        m_currentSystemTime = time;
    }
    SVTime currentSlideshowTime() const override { return m_currentSlideshowTime; }
    double currentSlideFraction() const override;
    SVTime originSystemTime() const override { return m_originSystemTime; }
    const SVEngineMediaObjectSet &currentMediaObjects() const override { return m_currentMediaObjects; }
    void addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) override;
    void removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) override;
    platform::DispatchQueue &loadQueue() const override { return *m_loadQueue; }
    void preload(int slideIndex) override;
    double renderScale() const override { return m_renderScale; }
    SVTime frameDuration() const override { return m_frameDuration; }
    std::chrono::nanoseconds presentationDelay() const override;
    void render() override;
    void resize(const QSizeF &size) override;

    // ---- Fields ----
    SVTime fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(const SVTime &duration) { m_fadeDuration = duration; }
    // False for engines that never loop back (scrubbing).
    virtual bool supportsLoopAround() const { return true; }
    // Whether the pictures of the slide preload() starts on may show small stand-ins while they load (a
    // played show starts at once), or are waited for (the other engines draw every picture whole).
    virtual bool startsFromStandIns() const { return false; }
    bool slideshowLoops() const { return m_settingsValues.loops; }
    const std::optional<QString> &playbackVariant() const { return m_playbackVariant; }
    HVJobQueue<SVEngine> &displayLinkQueue() { return m_displayLinkQueue; }

    // Assigns the state without validation and tells the current media objects, the log and the delegate,
    // every time, even for the state already set.
    void assignState(SVEngineState state);
    int currentTransitionIndex() const { return m_currentTransitionIndex; }
    // Ignored for an index beyond the slides.
    void setCurrentTransitionIndex(int index);
    // The pause time while paused, else the current system time.
    SVTime pausableSystemTime() const;
    // Also moves the current slideshow time to that of the current system time.
    void setOriginSystemTime(const SVTime &time);
    SVTime pauseSystemTime() const { return m_pauseSystemTime; }
    void setPauseSystemTime(const SVTime &time) { m_pauseSystemTime = time; }
    const std::optional<SVTime> &systemTimeAtFadeinBegin() const { return m_systemTimeAtFadeinBegin; }
    const std::optional<SVTime> &systemTimeAtFadeoutBegin() const { return m_systemTimeAtFadeoutBegin; }
    void setSystemTimeAtFadeoutBegin(const std::optional<SVTime> &time) { m_systemTimeAtFadeoutBegin = time; }
    double foregroundLayerAlpha() const { return m_foregroundLayerAlpha; }
    double cameraLayerAlpha() const { return m_cameraLayerAlpha; }
    const std::optional<double> &outgoingSlideLifetime() const { return m_outgoingSlideLifetime; }
    const std::optional<SVTime> &outgoingCheckpointSystemTime() const { return m_outgoingCheckpointSystemTime; }
    const std::optional<double> &incomingSlideLifetime() const { return m_incomingSlideLifetime; }
    const std::optional<SVTime> &incomingCheckpointSystemTime() const { return m_incomingCheckpointSystemTime; }
    const std::optional<ContinueType> &requestedJumpType() const { return m_requestedJumpType; }
    // A new request drops the due time of the one before.
    void setRequestedJumpType(const std::optional<ContinueType> &type)
    {
        m_requestedJumpType = type;
        m_requestedJumpDueTime.reset();
    }
    // The system time at which the requested jump is due (an audio marker's: that of the frame seen as the
    // marker is heard). The jump waits for the first frame at or after it and counts the show's time from it,
    // so that the slides keep the music's time. None: the next frame, from its own time. Cleared with the
    // request.
    void setRequestedJumpDueTime(const std::optional<SVTime> &time) { m_requestedJumpDueTime = time; }
    const std::optional<ContinueType> &lastJumpType() const { return m_lastJumpType; }
    SVTime lastJumpTime() const { return m_lastJumpTime; }
    void setLastJumpTime(const SVTime &time) { m_lastJumpTime = time; }
    bool requestLoopAround() const { return m_requestLoopAround; }
    // Whether the next advance leaves the show paused on its slide, shown as it stands once its transition is
    // over: the start of a show that is to wait on its first picture, and a jump taken while paused.
    bool advancesPaused() const { return m_advancesPaused; }
    void setAdvancesPaused(bool paused) { m_advancesPaused = paused; }

    std::shared_ptr<SVStageViewProtocol> stageView() const;
    void setStageView(const std::shared_ptr<SVStageViewProtocol> &view);
    const std::shared_ptr<SVStageRendererProtocol> &stageRenderer() const { return m_stageRenderer; }
    const std::shared_ptr<SVLayerRendererProtocol> &backgroundLayerRenderer() const
    {
        return m_backgroundLayerRenderer;
    }
    const std::shared_ptr<SVLayerRendererProtocol> &foregroundLayerRenderer() const
    {
        return m_foregroundLayerRenderer;
    }
    // The slide-level effects of the slide left at the last advance.
    const SVSlideEffectValues &outgoingSlideEffectValues() const { return m_outgoingSlideEffectValues; }

    // ---- Construction and snapshot ----
    // The index itself, or the first slide from it on whose chapter the variant includes; the closing
    // slide's index when none follows.
    static int validateIndex(int index, const std::optional<QString> &variant,
                             const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects);
    virtual std::shared_ptr<SVEngineSlideObject> createEngineSlideObject(const std::shared_ptr<SVSlideObject> &slide,
                                                                         const std::shared_ptr<SVDocument> &document);
    // Appends the engine objects of the slide's layers and audio items (hidden layers, missing audio and
    // placeholder layers get none; a video whose file is missing becomes an image placeholder).
    virtual void createEngineMediaObjects(SVEngineSlideObject &engineSlide, const std::shared_ptr<SVSlideObject> &slide,
                                          const std::shared_ptr<SVDocument> &document);
    // The kinds' factories; none means the item is passed over.
    virtual std::shared_ptr<SVEngineMediaObject> createEngineTextObject(const std::shared_ptr<SVTextObject> &object,
                                                                        const std::shared_ptr<SVSlideObject> &slide,
                                                                        const std::shared_ptr<SVDocument> &document);
    virtual std::shared_ptr<SVEngineMediaObject> createEngineMapObject(const std::shared_ptr<SVMapObject> &object,
                                                                       const std::shared_ptr<SVSlideObject> &slide,
                                                                       const std::shared_ptr<SVDocument> &document);
    virtual std::shared_ptr<SVEngineMediaObject> createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                         const std::shared_ptr<SVSlideObject> &slide,
                                                                         const std::shared_ptr<SVDocument> &document);
    virtual std::shared_ptr<SVEngineMediaObject> createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                                         const std::shared_ptr<SVSlideObject> &slide,
                                                                         const std::shared_ptr<SVDocument> &document);
    virtual std::shared_ptr<SVEngineMediaObject> createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                         const std::shared_ptr<SVSlideObject> &slide,
                                                                         const std::shared_ptr<SVDocument> &document);
    // An image object standing in for a layer whose media file is missing.
    virtual std::shared_ptr<SVEngineMediaObject>
    createEnginePlaceholderObject(const std::shared_ptr<SVVisualObject> &object,
                                  const std::shared_ptr<SVSlideObject> &slide,
                                  const std::shared_ptr<SVDocument> &document);
    // The stage, background, foreground, transition and layer renderers for stageView(), which must be set.
    virtual void createRenderers();

    // ---- One frame ----
    virtual void provideProcessingTime(const SVTime &systemTime);
    virtual SVTime slideshowTime(const SVTime &systemTime) const;
    virtual SVEngineValues copyEngineValues();
    virtual void notifyDelegate();
    // Validated: throws SVEngineError (invalidState) for a change isAllowedStateChange() refuses.
    virtual void setState(SVEngineState state);
    virtual bool canAdvance(int slideIndex);
    virtual void advance(int slideIndex);
    void didFireAudioMarker(SVAudioPlayer &player) override;
    virtual void loadMediaObjects(const SVTime &slideshowTime);
    // Judges a finished load against the preload interval; the model's authoring state follows, on the
    // main queue.
    virtual void evaluateMediaLoadingStatus(const std::shared_ptr<SVEngineMediaObject> &object,
                                            const std::shared_ptr<SVMediaObject> &mediaObject, double duration);
    virtual void setOptionalLayerOpacity();
    virtual bool canStop() const;
    // Throws SVEngineError (invalidState) unless canStop(); else the fade-out begins.
    virtual void stop();
    virtual bool isDoneStopping() const;
    // On the main queue, once the fade-out is over: unloads the current media objects; state stopped.
    virtual void cleanupAfterStopping();
    // The frame's picture at the slideshow time.
    virtual void renderAt(const SVTime &slideshowTime);
    SVTransitionRendererProtocol *currentTransitionRenderer() const;
    // Mutes or unmutes every media object of the kind, on every slide; carried out by the next frame.
    virtual void setMuted(bool muted, Tag tag);

protected:
    // Steps 2 to 8 of construction: runs once, from make().
    virtual void initialize(const std::shared_ptr<SVDocument> &document);
    virtual void copyDataModel(const std::shared_ptr<SVDocument> &document);
    // Held by every frame and by what acts on the engine at once from another thread.
    std::recursive_mutex &frameLock() const { return m_frameMutex; }
    // The engine's class name, taken once it is complete (log lines of the destructor use it too).
    const QString &className() const { return m_className; }
    // True for a media object a slide may start with: loaded (or failed, which nothing waits for) and
    // already among the current media objects. A load that has just finished joins them only with the next
    // frame's jobs; advancing before that would leave the object without word of the slide it starts on.
    bool isReadyToAdvance(const SVEngineMediaObject &object) const;
    // Where the transition into the slide counts its progress from: its checkpoint.
    virtual SVTime transitionStart(const SVEngineSlideObject &slide) const;

private:
    // This engine as its engine objects hold it.
    std::shared_ptr<SVEngineProtocol> asProtocol();
    void installLoadDurationHandler(const std::shared_ptr<SVEngineMediaObject> &object,
                                    const std::shared_ptr<SVMediaObject> &mediaObject);
    void loadSlide(int slideIndex);
    SVEngineSlideObject *slideAt(int index) const;
    // Checkpoint plus the slide values' duration.
    SVTime endOfSlide(const SVEngineSlideObject &slide) const;
    double transitionFraction(const SVTime &slideshowTime) const;
    // After an advance made while paused: the pictures' phases run from `from` to the pause time as frames
    // would have run them, so that the slide stands on screen with its transition over. Sounds are left to
    // the resume, which they would start with.
    void settleWhilePaused(const SVTime &from);

    SVFrameRate m_framerate;
    QString m_className;
    SVSettings::Values m_settingsValues;
    SVStageSettingsValues m_stageSettingsValues;
    std::shared_ptr<SVRendererFactory> m_rendererFactory;
    SVTransform::Values m_backgroundTransformValues;
    SVTransform::Values m_foregroundTransformValues;
    std::vector<std::shared_ptr<SVEngineSlideObject>> m_slideObjects;
    double m_renderScale;
    SVTime m_preloadInterval = SVTime::fromSeconds(5.0);
    SVTime m_fadeDuration = SVTime::fromSeconds(0.25);
    mutable std::mutex m_delegateMutex;
    std::weak_ptr<SVEngineDelegate> m_delegate;
    std::optional<QString> m_playbackVariant;
    std::shared_ptr<platform::DispatchQueue> m_loadQueue;
    HVJobQueue<SVEngine> m_displayLinkQueue;
    SVEngineState m_state = SVEngineState::initializing;
    SVEnginePhase m_phase = SVEnginePhase::initializing;
    int m_currentSlideIndex = 0;
    int m_nextSlideIndex = 0;
    int m_currentTransitionIndex = 0;
    SVTime m_currentSystemTime;
    SVTime m_currentSlideshowTime;
    SVTime m_originSystemTime = SVTime(-1);
    SVTime m_pauseSystemTime = SVTime(-1);
    std::optional<SVTime> m_systemTimeAtFadeinBegin;
    std::optional<SVTime> m_systemTimeAtFadeoutBegin;
    double m_foregroundLayerAlpha = 1.0;
    double m_cameraLayerAlpha = 1.0;
    std::optional<double> m_outgoingSlideLifetime;
    std::optional<SVTime> m_outgoingCheckpointSystemTime;
    std::optional<double> m_incomingSlideLifetime;
    std::optional<SVTime> m_incomingCheckpointSystemTime;
    std::optional<ContinueType> m_requestedJumpType;
    std::optional<SVTime> m_requestedJumpDueTime;
    std::optional<ContinueType> m_lastJumpType;
    SVTime m_lastJumpTime;
    bool m_requestLoopAround = false;
    bool m_advancesPaused = false;
    // The frame of an advance made while paused reports its time, as no playing frame follows to do so.
    bool m_reportsPausedAdvance = false;
    SVEngineMediaObjectSet m_currentMediaObjects;
    mutable std::mutex m_valuesMutex;
    SVEngineValues m_currentValues;
    mutable std::mutex m_stageViewMutex;
    std::weak_ptr<SVStageViewProtocol> m_stageView;
    std::shared_ptr<SVStageRendererProtocol> m_stageRenderer;
    std::shared_ptr<SVLayerRendererProtocol> m_backgroundLayerRenderer;
    std::shared_ptr<SVLayerRendererProtocol> m_foregroundLayerRenderer;
    SVSlideEffectValues m_outgoingSlideEffectValues;
    SVTime m_frameDuration = SVTime(1, 60);
    mutable std::recursive_mutex m_frameMutex;
};
