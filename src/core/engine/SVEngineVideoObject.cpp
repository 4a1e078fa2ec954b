#include "SVEngineVideoObject.h"

#include "SVEngineDuckingMixin.h"
#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "model/SVAudioMarker.h"
#include "renderers/SVMetalVideoLayerRenderer.h"

#include <algorithm>
#include <cmath>

SVEngineVideoObject::SVEngineVideoObject(const std::shared_ptr<SVVideoObject> &video,
                                         const std::shared_ptr<SVSlideObject> &slide,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineVisualObject(video, slide, document, engine), m_videoValues(video->videoValues())
{
    const SVVideoObject::AudioValues sound = video->audioValues();
    m_audioValues.volume = sound.volume;
    m_audioValues.volumeEnvelope =
        sound.volumeEnvelope ? SVModelObject::make<SVEnvelope>(snapshot(sound.volumeEnvelope->values()).points)
                             : nullptr;
    m_audioValues.duckingEnabled = sound.duckingEnabled;
    m_audioValues.duckingFactor = sound.duckingFactor;
    m_audioValues.fadeinAutomatic = sound.fadeinAutomatic;
    m_audioValues.fadeinOffset = sound.fadeinOffset;
    m_audioValues.fadeinDuration = sound.fadeinDuration;
    m_audioValues.fadeoutAutomatic = sound.fadeoutAutomatic;
    m_audioValues.fadeoutOffset = sound.fadeoutOffset;
    m_audioValues.fadeoutDuration = sound.fadeoutDuration;
    m_audioValues.inPoint = sound.inPoint;
    m_audioValues.outPoint = sound.outPoint;
    m_audioValues.playbackSpeed = sound.playbackSpeed;
    m_audioValues.audioMarkers.clear();
    for (const auto &marker : sound.audioMarkers) {
        if (marker)
            m_audioValues.audioMarkers.push_back(SVModelObject::make<SVAudioMarker>(marker->values()));
    }
    const SVVideoObject::AudioOptions &options = video->audioOptions();
    m_audioOptions.loops = options.loops;
    m_audioOptions.linkedToSlides = options.linkedToSlides;
    m_audioOptions.lockedTiming = options.lockedTiming;
    // An out point of 0 is the clip's end: the model answers the length for it.
    setMediaDuration(video->outPoint() - video->inPoint());
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".init(_:_:_:_:)"); });
}

std::shared_ptr<SVMetalVideoLayerRenderer> SVEngineVideoObject::videoRenderer() const
{
    return std::dynamic_pointer_cast<SVMetalVideoLayerRenderer>(layerRenderer());
}

std::shared_ptr<SVMetalVideoLayerRenderer>
SVEngineVideoObject::createVideoLayerRenderer(const SVSettings::Values &settings)
{
    return std::make_shared<SVMetalVideoLayerRenderer>(settings);
}

void SVEngineVideoObject::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".createLayerRenderer(for:)"); });
    const auto engine = this->engine();
    // A movie that is not there gets no stand-in picture: the layer fails when it loads.
    if (!engine || !workingFileURL())
        return;
    const std::shared_ptr<SVMetalVideoLayerRenderer> renderer = createVideoLayerRenderer(engine->settingsValues());
    if (!renderer)
        return;
    renderer->setUrl(workingFileURL());
    configureRenderer(*renderer, stageView);
    renderer->setPlaceholderValues(placeholderValues());
    renderer->setTransformValues(layerTransformValues());
    renderer->setInPoint(m_audioValues.inPoint);
    renderer->setOutPoint(m_audioValues.outPoint);
    renderer->setPlaybackSpeed(m_audioValues.playbackSpeed);
    renderer->setLoops(m_audioOptions.loops);
    renderer->setEffectValues(effectValues());
    renderer->createSpecializedRenderingPipelines();
    appendLayerRenderer(renderer);
}

// ---- loading ----

void SVEngineVideoObject::loadAsync()
{
    // The phase becomes loaded when the player says it has the movie, not when load() returns.
    if (const auto renderer = videoRenderer()) {
        const std::weak_ptr<SVEngineVideoObject> weak =
            std::static_pointer_cast<SVEngineVideoObject>(shared_from_this());
        renderer->setDidLoadHandler([weak] {
            if (const auto self = weak.lock()) {
                std::lock_guard lock(self->phaseLock());
                if (self->unconstrainedPhase() == Phase::loading)
                    self->setPhase(Phase::loaded);
            }
        });
    }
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
        const auto video = videoRenderer();
        // Silent until the first frame sets the volume, so that the sound does not start with a burst.
        if (video)
            video->setVolume(0.0);
        renderer->load(nullptr);
        if (video && video->loadFailed())
            loadDidFail(QStringLiteral("cannot play ") + (video->url() ? video->url()->toDisplayString() : QString()));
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
    setPhase(Phase::inactive);
}

// ---- phases and states ----

SVEngineMediaObject::Phase SVEngineVideoObject::constrainedPhase() const
{
    const Phase stored = storedPhase();
    const auto renderer = videoRenderer();
    if (stored == Phase::loaded && renderer && renderer->status() < SVMetalVideoLayerRenderer::Status::ready)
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
        setLoadEndTime(wallClockSeconds());
    } else if (stored == Phase::incoming) {
        if (const auto renderer = videoRenderer())
            renderer->play();
    }
    if (!m_audioValues.duckingEnabled)
        return;
    if (const auto ducking = duckingEngine()) {
        const Phase reported = constrainedPhase();
        if (reported == Phase::incoming)
            ducking->pushDuckingObject(shared_from_this());
        else if (reported == Phase::outgoing)
            ducking->popDuckingObject(shared_from_this());
    }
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
    return m_audioValues.duckingEnabled ? m_audioValues.duckingFactor : 0.0;
}

SVTime SVEngineVideoObject::incomingOffsetForSlide(int slideIndex) const
{
    const auto engine = this->engine();
    const int32_t timescale = engine ? engine->frameDuration().timescale() : SVTime::defaultTimescale;
    return SVEngineVisualObject::incomingOffsetForSlide(slideIndex) +
           SVTime::fromSeconds(m_audioValues.fadeinOffset, timescale);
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
