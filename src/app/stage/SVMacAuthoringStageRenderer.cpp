#include "SVMacAuthoringStageRenderer.h"

#include "gpustage/SVMetalContext.h"

#include "platform/foundation/LogCategories.h"

namespace {

QString sizeText(const QSizeF &size)
{
    return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height());
}

} // namespace

SVMacAuthoringStageRenderer::SVMacAuthoringStageRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringStageRenderer(settingsValues)
{
}

SVColor::Values SVMacAuthoringStageRenderer::maskColor(bool darkAppearance)
{
    return darkAppearance ? SVColor::Values{0.05, 0.05, 0.05, 0.75} : SVColor::Values{0.2, 0.2, 0.2, 0.5};
}

void SVMacAuthoringStageRenderer::updateMaskColor(bool darkAppearance)
{
    setMaskColor(maskColor(darkAppearance));
    buildVertexBuffers();
}

void SVMacAuthoringStageRenderer::resize(const QSizeF &size)
{
    platform::logStage().verbose(
        [this, size] { return instanceIdentifier() + QStringLiteral(".resize(to:) size = ") + sizeText(size); });
    SVAuthoringStageRenderer::resize(size);
    if (const auto metal = context()) {
        metal->updateOutgoingTexture(size);
        metal->updateIncomingTexture(size);
    }
}
