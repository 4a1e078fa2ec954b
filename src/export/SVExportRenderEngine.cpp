#include "SVExportRenderEngine.h"

#include "SVExportEngineStepping.h"
#include "SVExportError.h"
#include "SVExportRenderEngineAudioObject.h"
#include "SVExportRenderEngineVideoObject.h"
#include "SVExportStageView.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "gpustage/SVTextureTileLoader.h"
#include "platform/foundation/LogCategories.h"
#include "renderers/SVMetalImageLayerRenderer.h"

#include <algorithm>
#include <cmath>

std::atomic<bool> SVExportRenderEngine::reduceAliasingArtefacts{true};

SVExportRenderEngine::SVExportRenderEngine(double renderScale, SVFrameRate framerate, double outputPixelsPerStageUnit)
    : SVEngine(renderScale, framerate), m_outputPixelsPerStageUnit(outputPixelsPerStageUnit)
{
}

SVExportRenderEngine::~SVExportRenderEngine()
{
    if (!m_prefetched.empty())
        SVTextureTileLoader::shared().dropPrefetched();
}

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::withExportScales(const std::shared_ptr<SVEngineMediaObject> &object, bool animatedOrVideo)
{
    if (!object)
        return object;
    object->setWantsAsyncLoading(false);
    if (const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object)) {
        visual->setRenderScale(animatedOrVideo && reduceAliasingArtefacts.load() ? renderScale() : 1.0);
    }
    return object;
}

double SVExportRenderEngine::pictureRenderScale(double engineScale, double outputPixelsPerStageUnit,
                                                const std::vector<SVTransform::Values> &transforms)
{
    if (!(outputPixelsPerStageUnit > 0) || !std::isfinite(outputPixelsPerStageUnit) || transforms.empty())
        return engineScale;
    double largestZoom = 0.0;
    for (const SVTransform::Values &transform : transforms) {
        if (!std::isfinite(transform.zoom))
            return engineScale;
        largestZoom = std::max(largestZoom, std::abs(transform.zoom));
    }
    const double needed = largestZoom * outputPixelsPerStageUnit;
    if (!(needed > 0))
        return engineScale;
    // The smallest power-of-two reduction that still has a texel for every pixel the frame shows: the decoder
    // reduces by powers of two as it decodes (no resampling pass), and the mipmap levels the frame samples
    // are then those of the whole picture, so the movie looks as it would with the whole decode. Never below
    // a texel per 64 pixels of the picture, so that a layer zoomed to almost nothing still loads.
    double scale = 1.0;
    while (scale > 1.0 / 64 && scale / 2 >= needed)
        scale /= 2;
    return std::min(engineScale, scale);
}

namespace {
bool animated(const std::shared_ptr<SVEngineMediaObject> &object)
{
    const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object);
    return visual && visual->isAnimated();
}
} // namespace

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::createEngineTextObject(const std::shared_ptr<SVTextObject> &object,
                                             const std::shared_ptr<SVSlideObject> &slide,
                                             const std::shared_ptr<SVDocument> &document)
{
    const auto made = SVEngine::createEngineTextObject(object, slide, document);
    return withExportScales(made, animated(made));
}

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::createEngineMapObject(const std::shared_ptr<SVMapObject> &object,
                                            const std::shared_ptr<SVSlideObject> &slide,
                                            const std::shared_ptr<SVDocument> &document)
{
    const auto made = SVEngine::createEngineMapObject(object, slide, document);
    return withExportScales(made, animated(made));
}

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                              const std::shared_ptr<SVSlideObject> &slide,
                                              const std::shared_ptr<SVDocument> &document)
{
    const auto made = withExportScales(SVEngine::createEngineImageObject(object, slide, document), false);
    const bool isAnimated = animated(made);
    if (const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(made)) {
        const double engineScale = isAnimated && reduceAliasingArtefacts.load() ? renderScale() : 1.0;
        visual->setRenderScale(pictureRenderScale(engineScale, m_outputPixelsPerStageUnit, object->transformValues()));
    }
    return made;
}

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                              const std::shared_ptr<SVSlideObject> &slide,
                                              const std::shared_ptr<SVDocument> &document)
{
    auto made = SVEngineMediaObject::make<SVExportRenderEngineVideoObject>(
        object, slide, document, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
    made->setMediaContentScale(1.0);
    return withExportScales(made, true);
}

std::shared_ptr<SVEngineMediaObject>
SVExportRenderEngine::createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                              const std::shared_ptr<SVSlideObject> &slide,
                                              const std::shared_ptr<SVDocument> &document)
{
    auto made = SVEngineMediaObject::make<SVExportRenderEngineAudioObject>(
        object, slide, document, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
    made->setWantsAsyncLoading(false);
    return made;
}

void SVExportRenderEngine::provideProcessingTime(const SVTime &systemTime)
{
    loadMediaObjects(systemTime);
    SVEngine::provideProcessingTime(systemTime);
}

bool SVExportRenderEngine::canAdvance(int)
{
    return SVExportEngineStepping::reachedNextCheckpoint(*this);
}

void SVExportRenderEngine::advance(int slideIndex)
{
    SVEngine::advance(slideIndex);
    SVExportEngineStepping::logAdvance(*this, slideIndex);
}

SVTime SVExportRenderEngine::transitionStart(const SVEngineSlideObject &slide) const
{
    const SVTime start = slide.checkpointTime();
    const int index = slide.index();
    const SVEngineSlideObject *previous =
        index > 0 && index <= count() ? slideObjects()[static_cast<size_t>(index - 1)].get() : nullptr;
    const SVTime frame = frameDuration();
    if (!previous || previous->slideValues().continueType != SVSlideObject::Values::ContinueType::audioMarker ||
        frame.value() <= 0 || start.timescale() <= 0)
        return start;
    // The first frame at or after the marker, k, counted exactly in the two timescales; its transition counts
    // from frame k - 1.
    const int64_t numerator = start.value() * frame.timescale();
    const int64_t denominator = int64_t(start.timescale()) * frame.value();
    int64_t first = numerator / denominator;
    if (first * denominator < numerator)
        ++first;
    return SVTime((first - 1) * frame.value(), frame.timescale());
}

void SVExportRenderEngine::loadMediaObjects(const SVTime &slideshowTime)
{
    const int next = nextSlideIndex();
    if (next < 0 || next >= count() || !loadsAheadAreDue(slideshowTime))
        return;
    const auto &nextSlide = slideObjects()[static_cast<size_t>(next)];
    for (const auto &object : nextSlide->mediaObjects()) {
        if (object->phase() == SVEngineMediaObject::Phase::inactive)
            object->loadAsync();
    }
    // The pictures of the slide after that are decoded meanwhile on the tile loader's thread, so that its
    // load at the next slide change takes them instead of stalling the frames. A slide names its successor
    // only where it is not the one after it (a chapter's end).
    const int after = nextSlide->nextSlideIndex().value_or(next + 1);
    if (after != next && after >= 0 && after < count())
        prefetchPictures(*slideObjects()[static_cast<size_t>(after)]);
}

bool SVExportRenderEngine::loadsAheadAreDue(const SVTime &slideshowTime) const
{
    const int current = currentSlideIndex();
    const int next = nextSlideIndex();
    if (current < 0 || current >= count() || next < 0 || next >= count())
        return true;
    const SVEngineSlideObject &slide = *slideObjects()[static_cast<size_t>(current)];
    const SVTime settled = slide.checkpointTime() + slide.transitionValues().duration;
    const SVTime nextChange = slideObjects()[static_cast<size_t>(next)]->checkpointTime();
    // The dissolve into the current slide draws two pictures a frame and reads the incoming one back at its
    // start: the loads wait until the slide has settled, where the frames are cheapest (and the next slide's
    // pictures, decoded ahead since the slide before settled, are ready to take), and at the latest come on
    // the last frame before the next change, so that the next slide is loaded before the frame that needs it.
    return slideshowTime >= settled || slideshowTime + frameDuration() >= nextChange;
}

void SVExportRenderEngine::prefetchPictures(const SVEngineSlideObject &slide)
{
    for (const auto &object : slide.mediaObjects()) {
        const auto image = std::dynamic_pointer_cast<SVEngineImageObject>(object);
        if (!image || image->phase() != SVEngineMediaObject::Phase::inactive ||
            !m_prefetched.insert(image.get()).second)
            continue;
        const std::optional<QUrl> location = image->url();
        if (!location || !location->isLocalFile())
            continue;
        // The copy the renderer will ask for, sized for the export's frames as the renderer sizes it.
        const auto view = std::dynamic_pointer_cast<SVExportStageView>(stageView());
        const auto prefiltered = SVMetalImageLayerRenderer::prefilteredCopyFor(
            image->layerTransformValues(), image->zoomCompensationFactor(),
            SVMetalImageLayerRenderer::framePixelsPerStageUnit(stageSettingsValues(),
                                                               view ? view->context().get() : nullptr),
            true);
        SVMetalImageLayerRenderer::prefetchTiles(location->toLocalFile(), image->renderScale(),
                                                 image->deflickerValues(), image->isAnimated(), image->effectValues(),
                                                 true, prefiltered);
    }
}

void SVExportRenderEngine::renderFrame(int64_t frameIndex, const SVTime &presentationTime,
                                       const platform::gpu::TexturePtr &destination)
{
    const auto view = std::dynamic_pointer_cast<SVExportStageView>(stageView());
    if (!view)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("The export engine has no export stage"));
    setCurrentSystemTime(presentationTime);
    view->renderFrame(frameIndex, destination);
}
