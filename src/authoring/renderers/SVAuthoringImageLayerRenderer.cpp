/*
 * Adapts the core image renderer to the editing stage. Loading first takes a copy of the model's
 * values, and the end of a load asks for a redraw. Each later override lets the core do its part
 * and then adds the authoring part: selection geometry, the stage's view projection and the
 * authoring layer uniforms.
 */
#include "SVAuthoringImageLayerRenderer.h"

#include "platform/foundation/DispatchQueue.h"

SVAuthoringImageLayerRenderer::SVAuthoringImageLayerRenderer(const SVSettings::Values &settingsValues)
    : SVMetalImageLayerRenderer(settingsValues)
{
}

void SVAuthoringImageLayerRenderer::load(platform::DispatchGroup *group)
{
    // The model is touched on the main thread only; the loader works on the copy.
    if (platform::DispatchQueue::isMainThread())
        copyModelValues();
    // Called after the copy, since the load may go on to another thread. When load itself is
    // called off the main thread no copy is made, and the values from an earlier copy are used.
    SVMetalImageLayerRenderer::load(group);
}

void SVAuthoringImageLayerRenderer::didLoad(bool succeeded)
{
    SVMetalImageLayerRenderer::didLoad(succeeded);
    // Asked for after a failed load as well, so the stage is drawn again in either case.
    redrawView();
}

void SVAuthoringImageLayerRenderer::buildVertexBuffer()
{
    SVMetalImageLayerRenderer::buildVertexBuffer();
    buildSelectionVertexBuffer();
}

SVMetalUniformsVertex SVAuthoringImageLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                    const SVTransform::Values &maskTransform) const
{
    SVMetalUniformsVertex record = SVMetalImageLayerRenderer::vertexUniforms(layerTransform, maskTransform);
    // Only this matrix is replaced, by the one from the authoring side; the rest of the record
    // stays as the core computed it from the two transforms.
    record.viewProjectionMatrix = viewProjectionMatrix();
    return record;
}

SVMetalUniformsLayer SVAuthoringImageLayerRenderer::layerUniforms(double lifetimeFraction, double opacity,
                                                                  const SVTransform::Values &layerTransform,
                                                                  const SVTransform::Values &maskTransform) const
{
    return authoringLayerUniforms(
        SVMetalImageLayerRenderer::layerUniforms(lifetimeFraction, opacity, layerTransform, maskTransform));
}

void SVAuthoringImageLayerRenderer::draw(const SVLayerVisualValues *currentVisualValues,
                                         double currentLayerLifetimeFraction, double currentLayerOpacity,
                                         const SVTransform::Values &currentLayerTransform,
                                         const SVTransform::Values &currentMaskTransform,
                                         const std::optional<SVTime> &currentSystemTime,
                                         SVLayerSelectionStyle selectionStyle)
{
    // Asked anew on every draw, so hiding a layer needs no reload or new buffers.
    if (isHidden())
        return;
    SVMetalImageLayerRenderer::draw(currentVisualValues, currentLayerLifetimeFraction, currentLayerOpacity,
                                    currentLayerTransform, currentMaskTransform, currentSystemTime, selectionStyle);
}
