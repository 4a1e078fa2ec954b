/*
 * Adds a handle on the pointer tip to the selection uniforms when the text's background shape is a
 * speech or thought bubble, and leaves the uniforms untouched otherwise.
 */
#include "SVMacAuthoringTextLayerRenderer.h"

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundShape.h"
#include "layers/SVTextObject.h"

#include <iterator>

void SVMacAuthoringTextLayerRenderer::customizeSelectionUniforms(SVMetalUniformsSelection &uniforms) const
{
    const auto text = textObject();
    const auto background = text ? text->effectBackground() : nullptr;
    if (!background)
        return;
    const qint64 shape = background->shape();
    if (shape != SVBackgroundShape(SVBackgroundShape::speechBubble).rawValue() &&
        shape != SVBackgroundShape(SVBackgroundShape::thoughtBubble).rawValue())
        return;
    // The handle goes into the first slot after the standard ones, while there is one.
    const int slot = uniforms.handleCount;
    if (slot < 0 || slot >= int(std::size(uniforms.handleCenters)))
        return;
    const QPointF tip = text->pointerTipLocation();
    const float zoom = float(text->maxZoom());
    // With a tip at (30, 10) and a largest zoom of 2, the handle's centre is (60, 20). The count
    // goes up only after the slot is filled.
    uniforms.handleCenters[slot] = SVFloat2{float(tip.x()) * zoom, float(tip.y()) * zoom};
    uniforms.handleCount = slot + 1;
}
