#pragma once

#include "engine/SVEngineVideoObject.h"

// A video layer during a movie export: each frame in which it is on screen it tells its export renderer
// the file time of that frame, in point + (slideshow time − time it came in) × playback speed.
class SVExportRenderEngineVideoObject : public SVEngineVideoObject {
public:
    using SVEngineVideoObject::SVEngineVideoObject;

    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    void setVolume(double, const SVTime &) override {}
    std::shared_ptr<SVLayerRendererProtocol> createVideoLayerRenderer(const SVStageSettingsValues &settings) override;
    // The file time shown at a slideshow time.
    SVTime mediaTime(const SVTime &slideshowTime) const;
};
