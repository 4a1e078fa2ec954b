#pragma once

#include "SVEngineVideoObject.h"
#include "SVScrubbingObjectMixin.h"

// A video layer on the scrubbing stage: instead of playing, it shows the movie's frame at the position the
// playhead's time gives in the file.
class SVScrubbingVideoObject : public SVScrubbingObject<SVEngineVideoObject> {
public:
    using SVScrubbingObject<SVEngineVideoObject>::SVScrubbingObject;

    // The phases from the time, then the frame at the local video time while the layer is on screen.
    void provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime) override;
    std::shared_ptr<SVLayerRendererProtocol> createVideoLayerRenderer(const SVStageSettingsValues &settings) override;
    const std::shared_ptr<SVLayerRendererProtocol> &scrubbingVideoLayerRenderer() const
    {
        return m_scrubbingVideoLayerRenderer;
    }

private:
    std::shared_ptr<SVLayerRendererProtocol> m_scrubbingVideoLayerRenderer;
};
