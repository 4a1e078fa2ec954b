/*
 * Draws the slideshow background on the editing stage by joining the core's Metal background
 * renderer to the settings behaviour shared with the foreground. Geometry and uniforms come from
 * the core, with the selection added on top. Drawing takes its file, hidden flag, opacity and
 * transform from the copied settings values and ignores most of what the caller passes.
 */
#include "SVAuthoringBackgroundLayerRenderer.h"

SVAuthoringBackgroundLayerRenderer::SVAuthoringBackgroundLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalBackgroundLayerRenderer(settingsValues), SVAuthoringSettingsLayerRenderer(Part::background)
{
}

void SVAuthoringBackgroundLayerRenderer::didLoad(bool succeeded)
{
    // The core finishes its own handling of the load first, so the redraw asked for next comes
    // after it.
    SVMetalBackgroundLayerRenderer::didLoad(succeeded);
    redrawView();
}

void SVAuthoringBackgroundLayerRenderer::buildVertexBuffer()
{
    SVMetalBackgroundLayerRenderer::buildVertexBuffer();
    buildSelectionVertexBuffer();
}

SVMetalUniformsVertex SVAuthoringBackgroundLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                         const SVTransform::Values &maskTransform) const
{
    // The base draws into the view from the settings values as copied now.
    return SVMetalBackgroundLayerRenderer::vertexUniforms(layerTransform, maskTransform);
}

SVMetalUniformsLayer SVAuthoringBackgroundLayerRenderer::layerUniforms(double lifetimeFraction, double opacity,
                                                                       const SVTransform::Values &layerTransform,
                                                                       const SVTransform::Values &maskTransform) const
{
    // The core's record is the starting point; the authoring step takes it whole and returns the
    // one to be used.
    return authoringLayerUniforms(
        SVMetalBackgroundLayerRenderer::layerUniforms(lifetimeFraction, opacity, layerTransform, maskTransform));
}

void SVAuthoringBackgroundLayerRenderer::draw(const SVLayerVisualValues *currentVisualValues, double, double,
                                              const SVTransform::Values &, const SVTransform::Values &,
                                              const std::optional<SVTime> &currentSystemTime, SVLayerSelectionStyle)
{
    if (!hasFile() || hiddenInValues())
        return;
    // One transform serves layer and mask alike. The lifetime fraction is fixed at 0, and a
    // caller's opacity of 0.5 has no effect when the copied values say 0.8.
    const SVTransform::Values transform = transformInValues();
    // Past the core's settings picture, whose transform and flags were fixed when it was made.
    SVMetalImageLayerRenderer::draw(currentVisualValues, 0.0, opacityInValues(), transform, transform,
                                    currentSystemTime, SVLayerSelectionStyle::layer);
}
