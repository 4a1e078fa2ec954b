#include "SVMacAuthoringStageRenderer.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalUniforms.h"

#include "platform/foundation/LogCategories.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/ShaderLibrary.h"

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

void SVMacAuthoringStageRenderer::setShowsPlaceholderFrame(bool shows)
{
    if (m_showsPlaceholderFrame.exchange(shows) != shows)
        redrawView();
}

void SVMacAuthoringStageRenderer::drawGrid(Encoder &encoder)
{
    SVAuthoringStageRenderer::drawGrid(encoder);
    if (m_showsPlaceholderFrame)
        drawPlaceholderFrame(encoder);
}

void SVMacAuthoringStageRenderer::drawPlaceholderFrame(Encoder &encoder)
{
    using Pipeline = SVMetalContext::Pipeline;
    const auto metal = context();
    const auto dashed = metal ? metal->pipeline(Pipeline::dashedRoundedRectLayer) : nullptr;
    const auto basic = metal ? metal->pipeline(Pipeline::basic) : nullptr;
    const QSizeF stage(double(settingsValues().width), double(settingsValues().height));
    if (!dashed || !basic || stage.isEmpty())
        return;
    if (!m_placeholderQuad || m_placeholderQuadSize != stage) {
        const float hw = float(stage.width() / 2);
        const float hh = float(stage.height() / 2);
        const SVVertex quad[] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {-hw, hh}, {hw, -hh}, {hw, hh}};
        try {
            m_placeholderQuad =
                std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex, sizeof quad, quad);
        } catch (const platform::gpu::GpuError &) {
            return;
        }
        m_placeholderQuadSize = stage;
    }
    // The look of a placeholder layer at zoom 1, on a layer that is the stage itself.
    const SVMetalUniformsDashedRoundRect frame(stage, 20.0, 80.0);
    dashed->program->bindUniformBlock("DashedRoundRectUniforms", Encoder::fragmentBytesBinding(0));
    encoder.setRenderPipelineState(dashed);
    encoder.setVertexBuffer(m_placeholderQuad, 0, 0);
    encoder.setFragmentBytes(&frame, sizeof frame, 0);
    encoder.drawPrimitives(Encoder::PrimitiveType::triangle, 0, 6);
    // The mask and the outline that follow draw with the plain pipeline the frame pass set.
    encoder.setRenderPipelineState(basic);
}
