/*
 * Gives an image layer its picture renderer and moves the object to loaded or failed once that
 * picture has been read. createLayerRenderer() has to run before load(), because loading works
 * through the renderers appended so far. The building, loading and unloading steps are shared
 * helpers that take a renderer kind or a count, which lets the map object reuse them for its
 * additional renderers. The frame, phase and state overrides log and leave the work to
 * SVEngineVisualObject.
 */
#include "SVEngineImageObject.h"

#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "layers/SVMapObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <mutex>

SVEngineImageObject::SVEngineImageObject(const std::shared_ptr<SVImageObject> &image,
                                         const std::shared_ptr<SVSlideObject> &slide,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineVisualObject(image, slide, document, engine), m_imageValues(image->imageValues()),
      m_deflickerValues(image->deflickerValues())
{
    // Only a thumbnail the layer holds already: asking for one would start a render for every layer. A
    // map's shows its route too, which the stage draws on the picture itself.
    if (platform::DispatchQueue::isMainThread() && image->isThumbnailImageLoaded() &&
        !std::dynamic_pointer_cast<SVMapObject>(image))
        m_standInPicture = image->thumbnailImage();
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".init(_:_:_:_:)"); });
}

std::shared_ptr<SVLayerRendererProtocol>
SVEngineImageObject::makePictureRenderer(SVRendererFactory::LayerKind kind,
                                         const std::shared_ptr<SVStageViewProtocol> &view)
{
    const auto engine = this->engine();
    const std::optional<QUrl> pictureURL = url();
    // Without an engine there are no stage settings to choose a renderer by. The factory may also
    // answer none for the kind, so callers have to expect null.
    auto renderer = engine && pictureURL ? makeLayerRenderer(kind, engine->stageSettingsValues()) : nullptr;
    if (!renderer)
        return nullptr;
    SVLayerRendererSetup setup = rendererSetup(view);
    setup.url = pictureURL;
    setup.deflickerValues = m_deflickerValues;
    setup.placeholderValues = placeholderValues();
    setup.transformValues = layerTransformValues();
    setup.isAnimated = isAnimated();
    setup.effectValues = effectValues();
    // The thumbnail is handed over as it is, so it is left out when the effects recolour the
    // picture. startFromStandIn() must have been called before this point; calling it later does
    // not change a renderer that is already set up.
    if (m_startsFromStandIn && kind == SVRendererFactory::LayerKind::image && !setup.effectValues.recolours())
        setup.standInPicture = m_standInPicture;
    renderer->setUp(setup);
    return renderer;
}

void SVEngineImageObject::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".createLayerRenderer(for:)"); });
    if (auto renderer = makePictureRenderer(SVRendererFactory::LayerKind::image, stageView))
        appendLayerRenderer(std::move(renderer));
}

void SVEngineImageObject::loadRenderers(std::size_t count)
{
    const auto &renderers = layerRenderers();
    // The count is clamped to the renderers there are, so a caller may ask for more. With no
    // renderers at all the loop does nothing and the object still becomes loaded, with nothing to
    // draw.
    for (std::size_t i = 0; i < std::min(count, renderers.size()); ++i) {
        renderers[i]->load(nullptr);
        const SVLayerRendererProtocol &renderer = *renderers[i];
        // A failure of the first renderer, the picture, ends the loop before the others load. A
        // later renderer that fails does not stop the object from becoming loaded.
        if (i == 0 && renderer.loadFailed()) {
            loadDidFail(QStringLiteral("cannot read ") +
                        (renderer.url() ? renderer.url()->toDisplayString() : QString()));
            return;
        }
    }
    // An unload asked for while the pictures loaded wins: the object does not become loaded.
    std::lock_guard lock(phaseLock());
    // Check and change happen under one lock, so unloadAsync() cannot set its phase in between and
    // then be overwritten. The lock has to be re-entrant, because setPhase() takes it again.
    if (storedPhase() == Phase::loading)
        setPhase(Phase::loaded);
}

void SVEngineImageObject::unloadRenderers(std::size_t count)
{
    const auto &renderers = layerRenderers();
    for (std::size_t i = 0; i < std::min(count, renderers.size()); ++i)
        renderers[i]->unload(nullptr);
}

void SVEngineImageObject::load()
{
    SVEngineLogs::logVisual().debug([this] { return debugName() + QStringLiteral(".load()"); });
    // One renderer is enough here, as createLayerRenderer() appends at most one. A subclass with
    // more has to override load() and unload() together.
    loadRenderers(1);
}

void SVEngineImageObject::unload()
{
    SVEngineLogs::logVisual().debug([this] { return debugName() + QStringLiteral(".unload()"); });
    unloadRenderers(1);
}

void SVEngineImageObject::didChangePhase()
{
    // Runs inside setPhase() with the phase lock held and the new phase already stored, so the
    // phase is read here without locking again.
    SVEngineLogs::logVisual().debug(
        [this] { return debugName() + QStringLiteral(".didChangePhase() -> ") + toString(constrainedPhase()); });
    SVEngineVisualObject::didChangePhase();
}

void SVEngineImageObject::didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".didAdvance(…)"); });
    SVEngineVisualObject::didAdvance(slideIndex, systemTime, slideshowTime);
}

void SVEngineImageObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // The base class goes first so that the logged opacity is the one worked out for this frame.
    SVEngineVisualObject::provideProcessingTime(systemTime, slideshowTime);
    SVEngineLogs::logVisual().verbose([this] {
        return debugName() + QStringLiteral(".provideProcessingTime(…) -> opacity=") +
               QString::number(currentOpacity());
    });
}

void SVEngineImageObject::didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logVisual().verbose(
        [this, state] { return debugName() + QStringLiteral(".didChangeState(…) -> ") + toString(state); });
    SVEngineVisualObject::didChangeState(state, systemTime, slideshowTime);
}
