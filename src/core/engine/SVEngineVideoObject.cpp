#include "SVEngineVideoObject.h"

#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "SVRendererFactory.h"
#include "SVVideoLayerRendererProtocol.h"

#include <algorithm>
#include <cmath>
#include <mutex>

SVEngineVideoObject::SVEngineVideoObject(const std::shared_ptr<SVVideoObject> &video,
                                         const std::shared_ptr<SVSlideObject> &slide,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineVisualObject(video, slide, document, engine), m_videoValues(video->videoValues())
{
    m_audioValues = SVEngineSound::of(video->audioValues());
    m_audioOptions = video->audioOptions();
    // An out point of 0 is the clip's end: the model answers the length for it.
    setMediaDuration(video->outPoint() - video->inPoint());
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".init(_:_:_:_:)"); });
}

std::shared_ptr<SVVideoLayerRendererProtocol> SVEngineVideoObject::videoRenderer() const
{
    const std::shared_ptr<SVLayerRendererProtocol> renderer = layerRenderer();
    SVVideoLayerRendererProtocol *video = renderer ? renderer->asVideo() : nullptr;
    return video ? std::shared_ptr<SVVideoLayerRendererProtocol>(renderer, video) : nullptr;
}

std::shared_ptr<SVLayerRendererProtocol>
SVEngineVideoObject::createVideoLayerRenderer(const SVStageSettingsValues &settings)
{
    return makeLayerRenderer(SVRendererFactory::LayerKind::video, settings);
}

void SVEngineVideoObject::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".createLayerRenderer(for:)"); });
    const auto engine = this->engine();
    // A movie that is not there gets no stand-in picture: the layer fails when it loads.
    if (!engine || !workingFileURL())
        return;
    const std::shared_ptr<SVLayerRendererProtocol> renderer = createVideoLayerRenderer(engine->stageSettingsValues());
    SVVideoLayerRendererProtocol *video = renderer ? renderer->asVideo() : nullptr;
    if (!video)
        return;
    // Frames follow the engine's time, never the wall clock, so that a show stepped offline comes out the
    // same every run. The frame's thread moves that time and is the one that plays and draws the movie.
    const std::weak_ptr<SVEngineProtocol> weakEngine = engine;
    video->setClock([weakEngine, last = 0.0]() mutable {
        if (const auto owner = weakEngine.lock())
            last = owner->currentSystemTime().seconds();
        return last;
    });
    video->setInPoint(m_audioValues.inPoint);
    video->setOutPoint(m_audioValues.outPoint);
    video->setPlaybackSpeed(m_audioValues.playbackSpeed);
    video->setLoops(m_audioOptions.loops);
    SVLayerRendererSetup setup = rendererSetup(stageView);
    setup.url = workingFileURL();
    setup.placeholderValues = placeholderValues();
    setup.transformValues = layerTransformValues();
    setup.effectValues = effectValues();
    renderer->setUp(setup);
    appendLayerRenderer(renderer);
}

// ---- loading ----

void SVEngineVideoObject::loadAsync()
{
    // The phase becomes loaded when the player says it has the movie, not when load() returns. The handler
    // goes onto each renderer once, before its first load is queued: the engine asks for loads every frame,
    // and replacing the handler while the load queue is calling it would free it under the caller.
    const auto renderer = layerRenderer();
    SVVideoLayerRendererProtocol *video = renderer ? renderer->asVideo() : nullptr;
    std::unique_lock lock(phaseLock());
    if (video && m_didLoadHandlerRenderer.lock() != renderer) {
        m_didLoadHandlerRenderer = renderer;
        const std::weak_ptr<SVEngineVideoObject> weak =
            std::static_pointer_cast<SVEngineVideoObject>(shared_from_this());
        video->setDidLoadHandler([weak] {
            if (const auto self = weak.lock()) {
                std::lock_guard lock(self->phaseLock());
                if (self->unconstrainedPhase() == Phase::loading)
                    self->setPhase(Phase::loaded);
            }
        });
    }
    lock.unlock();
    SVEngineVisualObject::loadAsync();
}

void SVEngineVideoObject::load()
{
    SVEngineLogs::logVisual().debug([this] {
        return debugName() + QStringLiteral(".load() -> ") + QString::number(incomingSlideIndex()) + QLatin1Char('.') +
               QString::number(layerIndex());
    });
    const auto renderer = layerRenderer();
    if (!renderer) {
        // Nothing would ever report this layer loaded; failing it lets the show go on.
        loadDidFail(QStringLiteral("no working file"));
    } else {
        // Silent until the first frame sets the volume, so that the sound does not start with a burst.
        if (const auto video = videoRenderer())
            video->setVolume(0.0);
        renderer->load(nullptr);
        if (renderer->asVideo() && renderer->loadFailed())
            loadDidFail(QStringLiteral("cannot play ") +
                        (renderer->url() ? renderer->url()->toDisplayString() : QString()));
    }
    setRequestedJumpType(std::nullopt);
}

void SVEngineVideoObject::unload()
{
    SVEngineLogs::logVisual().debug([this] {
        return debugName() + QStringLiteral(".unload() -> ") + QString::number(incomingSlideIndex()) +
               QLatin1Char('.') + QString::number(layerIndex());
    });
    if (const auto renderer = layerRenderer())
        renderer->unload(nullptr);
}

// ---- phases and states ----

SVEngineMediaObject::Phase SVEngineVideoObject::constrainedPhase() const
{
    const Phase stored = storedPhase();
    const auto renderer = videoRenderer();
    if (stored == Phase::loaded && renderer && renderer->status() < SVVideoLayerRendererProtocol::Status::ready)
        return Phase::loading;
    return stored;
}

bool SVEngineVideoObject::isOnScreen() const
{
    const Phase reported = phase();
    return reported == Phase::incoming || reported == Phase::active || reported == Phase::outgoing;
}

void SVEngineVideoObject::didChangePhase()
{
    SVEngineLogs::logVisual().debug(
        [this] { return debugName() + QStringLiteral(".didChangePhase() -> ") + toString(constrainedPhase()); });
    const Phase stored = storedPhase();
    if (stored == Phase::loaded) {
        setLoadEndTime(monotonicSeconds());
    } else if (stored == Phase::incoming) {
        if (const auto renderer = videoRenderer())
            renderer->play();
    }
    changeDucking(m_audioValues);
}

void SVEngineVideoObject::didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logVisual().verbose(
        [&] { return debugName() + QStringLiteral(".didChangeState(…) -> ") + toString(state); });
    SVEngineVisualObject::didChangeState(state, systemTime, slideshowTime);
    const auto renderer = videoRenderer();
    if (!renderer || !isOnScreen())
        return;
    if (state == SVEngineState::paused)
        renderer->pause();
    else if (state == SVEngineState::playing)
        renderer->play();
}

double SVEngineVideoObject::duckingFactor() const
{
    return soundDuckingFactor(m_audioValues);
}

SVTime SVEngineVideoObject::incomingOffsetForSlide(int slideIndex) const
{
    return SVEngineVisualObject::incomingOffsetForSlide(slideIndex) +
           SVTime::fromSeconds(m_audioValues.fadeinOffset, frameTimescale());
}

// ---- frames ----

void SVEngineVideoObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logVisual().verbose(
        [&] { return debugName() + QStringLiteral(".provideProcessingTime(…) -> ") + slideshowTime.description(); });
    SVEngineVisualObject::provideProcessingTime(systemTime, slideshowTime);
    const auto renderer = videoRenderer();
    if (renderer && isOnScreen())
        renderer->getNextFrame();
    setVolume(currentAudioVolume(m_audioValues, systemTime, slideshowTime), slideshowTime);
}

void SVEngineVideoObject::setVolume(double volume, const SVTime &)
{
    if (const auto renderer = videoRenderer())
        renderer->setVolume(volume);
}

double SVEngineVideoObject::localVideoTime(const SVTime &slideshowTime) const
{
    if (!m_videoValues)
        return 0.0;
    if (slideshowTime < incomingSlideshowTime() || slideshowTime > unloadingSlideshowTime())
        return 0.0;
    const double inPoint = m_audioValues.inPoint;
    double position = slideshowTime.seconds() - incomingSlideshowTime().seconds() + inPoint;
    if (!m_audioOptions.loops)
        return position;
    const double end = m_audioValues.outPoint > inPoint ? m_audioValues.outPoint : m_videoValues->duration;
    const double length = end - inPoint;
    // A loop of no length cannot wrap: the position stays at the end of the range, within the file.
    if (!(length > 0.0))
        return std::clamp(end, 0.0, std::max(0.0, m_videoValues->duration));
    if (position >= end)
        position = inPoint + std::fmod(position - inPoint, length);
    return position;
}
