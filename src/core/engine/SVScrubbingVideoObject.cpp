/*
 * Drives a video layer by seeking instead of playing: the renderer made here is kept, and each
 * processed frame hands it the file position for the playhead's time.
 */
#include "SVScrubbingVideoObject.h"

#include "SVVideoLayerRendererProtocol.h"

void SVScrubbingVideoObject::provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // Must come first: it may change the phase that decides below whether a frame is shown.
    SVScrubbingObject<SVEngineVideoObject>::provideProcessingTimeDiscrete(systemTime, slideshowTime);
    const Phase now = phase();
    SVVideoLayerRendererProtocol *video =
        m_scrubbingVideoLayerRenderer ? m_scrubbingVideoLayerRenderer->asVideo() : nullptr;
    if (now < Phase::incoming || now > Phase::outgoing || !video)
        return;
    video->setTime(localVideoTime(slideshowTime));
}

std::shared_ptr<SVLayerRendererProtocol>
SVScrubbingVideoObject::createVideoLayerRenderer(const SVStageSettingsValues &settings)
{
    // Kept as a member because provideProcessingTimeDiscrete needs the same renderer to set its
    // time.
    m_scrubbingVideoLayerRenderer = makeLayerRenderer(SVRendererFactory::LayerKind::scrubbingVideo, settings);
    return m_scrubbingVideoLayerRenderer;
}
