/*
 * Passes each new view size to the base slide renderer and then builds the quad again, logging the
 * size on the way.
 */
#include "SVMacAuthoringSlideRenderer.h"

#include "platform/foundation/LogCategories.h"

SVMacAuthoringSlideRenderer::SVMacAuthoringSlideRenderer(const SVStageTransitionValues &transitionValues,
                                                         const SVStageSettingsValues &settingsValues)
    : SVAuthoringSlideRenderer(transitionValues, settingsValues)
{
}

SVMacAuthoringSlideRenderer::SVMacAuthoringSlideRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringSlideRenderer(settingsValues)
{
}

void SVMacAuthoringSlideRenderer::resize(const QSizeF &size)
{
    platform::logStage().verbose([this, size] {
        return instanceIdentifier() +
               QStringLiteral(".resize(to:) size = (%1, %2)").arg(size.width()).arg(size.height());
    });
    SVAuthoringSlideRenderer::resize(size);
    // Comes after the base's resize, so that the vertices are built from the new size and not the
    // former one.
    buildVertexBuffer();
}
