/*
 * Draws one picture of the settings by handing the image layer renderer altered copies of its
 * setup and frame, then replacing the view projection in the vertex record that the base builds.
 */
#include "SVMetalSettingsImageLayerRenderer.h"

SVMetalSettingsImageLayerRenderer::SVMetalSettingsImageLayerRenderer(const SVStageSettingsValues &settingsValues,
                                                                     const Picture &picture, bool takesFrameValues)
    : SVMetalImageLayerRenderer(settingsValues), m_pictureUrl(picture.file), m_transform(picture.transform),
      m_opacity(picture.opacity), m_hidden(picture.hidden), m_takesFrameValues(takesFrameValues)
{
}

void SVMetalSettingsImageLayerRenderer::setUp(const SVLayerRendererSetup &setup)
{
    SVLayerRendererSetup own = setup;
    own.url.reset();
    SVMetalImageLayerRenderer::setUp(own);
}

void SVMetalSettingsImageLayerRenderer::draw(const SVLayerDrawContext &frame)
{
    if (!m_pictureUrl || m_hidden)
        return;
    SVLayerDrawContext picture = frame;
    // Without frame values each draw sees fraction 0, so whatever is read along the lifetime keeps
    // its starting value.
    picture.lifetimeFraction = m_takesFrameValues ? frame.lifetimeFraction : 0.0;
    picture.opacity = m_takesFrameValues ? frame.opacity : m_opacity;
    // Layer and mask get the same transform, so a mask stays fixed to the picture; the frame's own
    // transforms are dropped.
    picture.layerTransform = picture.maskTransform = m_transform;
    SVMetalImageLayerRenderer::draw(picture);
}

SVMetalUniformsVertex SVMetalSettingsImageLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                        const SVTransform::Values &maskTransform) const
{
    SVMetalUniformsVertex record = SVMetalImageLayerRenderer::vertexUniforms(layerTransform, maskTransform);
    // Only this matrix changes; the base's layer matrices stay.
    record.viewProjectionMatrix =
        SVMetalRenderer::multiply(projectionMatrix(), stageToViewMatrix(settingsValues(), maskPadding(), false));
    return record;
}
