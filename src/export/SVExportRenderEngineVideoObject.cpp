/*
 * Keeps a video layer's renderer on the file time that belongs to the frame being exported.
 */
#include "SVExportRenderEngineVideoObject.h"

#include "SVExportVideoLayerRenderer.h"

void SVExportRenderEngineVideoObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // The base class handles the frame first, so the phase and renderer read below are those it
    // leaves behind.
    SVEngineVideoObject::provideProcessingTime(systemTime, slideshowTime);
    const Phase now = phase();
    if (now != Phase::incoming && now != Phase::active && now != Phase::outgoing)
        return;
    if (const auto renderer = std::dynamic_pointer_cast<SVExportVideoLayerRenderer>(layerRenderer()))
        renderer->setSampleTime(mediaTime(slideshowTime));
}

SVTime SVExportRenderEngineVideoObject::mediaTime(const SVTime &slideshowTime) const
{
    const SVTime elapsed = slideshowTime - incomingSlideshowTime();
    // With an in point of 2 s and speed 1.5, a frame 4 s after the start shows 4 × 1.5 + 2 = 8 s.
    return elapsed * audioValues().playbackSpeed + audioValues().inPoint;
}

std::shared_ptr<SVLayerRendererProtocol>
SVExportRenderEngineVideoObject::createVideoLayerRenderer(const SVStageSettingsValues &settings)
{
    return std::make_shared<SVExportVideoLayerRenderer>(settings);
}
