#include "SVScrubbingVideoObject.h"

#include "renderers/SVScrubbingVideoLayerRenderer.h"

void SVScrubbingVideoObject::provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVScrubbingObject<SVEngineVideoObject>::provideProcessingTimeDiscrete(systemTime, slideshowTime);
    const Phase now = phase();
    if (now < Phase::incoming || now > Phase::outgoing || !m_scrubbingVideoLayerRenderer)
        return;
    m_scrubbingVideoLayerRenderer->setTime(localVideoTime(slideshowTime));
}

std::shared_ptr<SVMetalVideoLayerRenderer>
SVScrubbingVideoObject::createVideoLayerRenderer(const SVSettings::Values &settings)
{
    m_scrubbingVideoLayerRenderer = std::make_shared<SVScrubbingVideoLayerRenderer>(settings);
    return m_scrubbingVideoLayerRenderer;
}
