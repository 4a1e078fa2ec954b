#pragma once

#include "SVMetalImageLayerRenderer.h"

// What the background and foreground renderers share: a picture of the slideshow settings, its file,
// transform, opacity and hidden flag taken from the renderer's settings snapshot, drawn in the frame pass
// straight into the view.
class SVMetalSettingsImageLayerRenderer : public SVMetalImageLayerRenderer {
public:
    // The settings' picture: its file, transform, opacity and hidden flag.
    using Picture = SVStageSettingsValues::Picture;
    // `takesFrameValues`: the lifetime fraction and opacity of each draw are used as given (the
    // foreground's, which the engine fades), else 0 and the settings' opacity.
    SVMetalSettingsImageLayerRenderer(const SVStageSettingsValues &settingsValues, const Picture &picture,
                                      bool takesFrameValues);

    // The settings' file; a location in the setup changes nothing.
    const std::optional<QUrl> &url() const override { return m_pictureUrl; }
    void setUp(const SVLayerRendererSetup &setup) override;
    // Nothing without a file or while hidden; otherwise placed by the settings' transform.
    void draw(const SVLayerDrawContext &frame) override;
    // Drawn into the view itself, not into a stage texture.
    SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                         const SVTransform::Values &maskTransform) const override;

private:
    std::optional<QUrl> m_pictureUrl;
    SVTransform::Values m_transform;
    double m_opacity;
    bool m_hidden;
    bool m_takesFrameValues;
};
