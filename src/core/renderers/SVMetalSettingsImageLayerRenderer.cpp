#include "SVMetalSettingsImageLayerRenderer.h"

#include "document/SVMediaFileRef.h"

SVMetalSettingsImageLayerRenderer::SVMetalSettingsImageLayerRenderer(const SVSettings::Values &settingsValues,
                                                                     const Picture &picture, bool takesFrameValues)
    : SVMetalImageLayerRenderer(settingsValues)
    , m_pictureUrl(picture.file ? picture.file->url() : std::nullopt)
    , m_transform(picture.transform ? picture.transform->values() : SVTransform::Values())
    , m_opacity(picture.opacity)
    , m_hidden(picture.hidden)
    , m_takesFrameValues(takesFrameValues)
{
}

void SVMetalSettingsImageLayerRenderer::draw(const SVLayerVisualValues *currentVisualValues,
                                             double currentLayerLifetimeFraction, double currentLayerOpacity,
                                             const SVTransform::Values &, const SVTransform::Values &,
                                             const std::optional<SVTime> &currentSystemTime,
                                             SVLayerSelectionStyle selectionStyle)
{
    if (!m_pictureUrl || m_hidden)
        return;
    SVMetalImageLayerRenderer::draw(currentVisualValues, m_takesFrameValues ? currentLayerLifetimeFraction : 0.0,
                                    m_takesFrameValues ? currentLayerOpacity : m_opacity, m_transform, m_transform,
                                    currentSystemTime, selectionStyle);
}

SVMetalUniformsVertex SVMetalSettingsImageLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                        const SVTransform::Values &maskTransform) const
{
    SVMetalUniformsVertex record = SVMetalImageLayerRenderer::vertexUniforms(layerTransform, maskTransform);
    record.viewProjectionMatrix =
        SVMetalRenderer::multiply(projectionMatrix(), stageToViewMatrix(settingsValues(), maskPadding(), false));
    return record;
}
