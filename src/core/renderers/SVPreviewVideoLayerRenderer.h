#pragma once

#include "SVMetalVideoLayerRenderer.h"

// A video layer renderer for still previews: loading decodes the one frame at `time` and keeps nothing else
// of the movie open.
class SVPreviewVideoLayerRenderer : public SVMetalVideoLayerRenderer {
public:
    explicit SVPreviewVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVMetalVideoLayerRenderer(settingsValues)
    {
    }

    // Seconds into the file; set before loading.
    double time() const { return m_time; }
    void setTime(double seconds) override { m_time = seconds; }

protected:
    bool loadMedia() override;

private:
    double m_time = 0.0;
};
