/*
 * Draws the slideshow foreground on the editing stage, joining the core's Metal foreground
 * renderer to the shared settings behaviour. The copied settings values decide whether it is drawn
 * and where, while the lifetime fraction and opacity come from the caller.
 */
#include "SVAuthoringForegroundLayerRenderer.h"

SVAuthoringForegroundLayerRenderer::SVAuthoringForegroundLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalForegroundLayerRenderer(settingsValues), SVAuthoringSettingsLayerRenderer(Part::foreground)
{
}

void SVAuthoringForegroundLayerRenderer::didLoad(bool succeeded)
{
    // The redraw follows the core's handling of the load, and is asked for whether or not the load
    // succeeded.
    SVMetalForegroundLayerRenderer::didLoad(succeeded);
    redrawView();
}

void SVAuthoringForegroundLayerRenderer::buildVertexBuffer()
{
    // Both buffers are built in one call, so whatever rebuilds the picture's geometry rebuilds the
    // selection's too.
    SVMetalForegroundLayerRenderer::buildVertexBuffer();
    buildSelectionVertexBuffer();
}

SVMetalUniformsVertex SVAuthoringForegroundLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                         const SVTransform::Values &maskTransform) const
{
    // The base draws into the view from the settings values as copied now.
    return SVMetalForegroundLayerRenderer::vertexUniforms(layerTransform, maskTransform);
}

SVMetalUniformsLayer SVAuthoringForegroundLayerRenderer::layerUniforms(double lifetimeFraction, double opacity,
                                                                       const SVTransform::Values &layerTransform,
                                                                       const SVTransform::Values &maskTransform) const
{
    // The arguments pass to the core unchanged; the authoring step works on the finished record.
    return authoringLayerUniforms(
        SVMetalForegroundLayerRenderer::layerUniforms(lifetimeFraction, opacity, layerTransform, maskTransform));
}

void SVAuthoringForegroundLayerRenderer::draw(const SVLayerVisualValues *currentVisualValues,
                                              double currentLayerLifetimeFraction, double currentLayerOpacity,
                                              const SVTransform::Values &, const SVTransform::Values &,
                                              const std::optional<SVTime> &currentSystemTime, SVLayerSelectionStyle)
{
    // Both tests read the copied values, not the live settings, so a change there shows here only
    // once the values are copied again.
    if (!hasFile() || hiddenInValues())
        return;
    // The caller's two transforms and its selection style are replaced, but its fraction and
    // opacity go through: 0.25 and 0.5 reach the image renderer as 0.25 and 0.5.
    const SVTransform::Values transform = transformInValues();
    // Past the core's settings picture, whose transform and flags were fixed when it was made.
    SVMetalImageLayerRenderer::draw(currentVisualValues, currentLayerLifetimeFraction, currentLayerOpacity, transform,
                                    transform,
                                    currentSystemTime, SVLayerSelectionStyle::layer);
}
