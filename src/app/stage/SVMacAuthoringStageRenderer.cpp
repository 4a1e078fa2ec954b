/*
 * Extends the base stage renderer with a mask colour per appearance, transition textures that
 * follow the view's size, and a dashed frame with words for a slide that waits for a picture. The
 * grid pass leads to the frame and the frame to the words, all gated by one atomic flag. The
 * setter touches only that flag, while the cached quads and the text texture are made and used
 * inside the drawing calls, keyed by the stage size.
 */
#include "SVMacAuthoringStageRenderer.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalUniforms.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/gpu/Texture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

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
    // Without a context there are no textures to size, and only the base class takes the new size.
    if (const auto metal = context()) {
        metal->updateOutgoingTexture(size);
        metal->updateIncomingTexture(size);
    }
}

void SVMacAuthoringStageRenderer::setShowsPlaceholderFrame(bool shows)
{
    // The exchange sets the flag and returns the old value in one step, so repeating the same
    // value asks for no redraw.
    if (m_showsPlaceholderFrame.exchange(shows) != shows)
        redrawView();
}

void SVMacAuthoringStageRenderer::drawGrid(Encoder &encoder)
{
    // The grid goes first so that the frame and its words lie over it.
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
    // Two triangles centred on the origin: a 1920 by 1080 stage gives corners at ±960 and ±540.
    if (!m_placeholderQuad || m_placeholderQuadSize != stage) {
        const float hw = float(stage.width() / 2);
        const float hh = float(stage.height() / 2);
        const SVVertex quad[] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {-hw, hh}, {hw, -hh}, {hw, hh}};
        try {
            m_placeholderQuad =
                std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex, sizeof quad, quad);
        } catch (const platform::gpu::GpuError &) {
            // The recorded size is still the old one, or there is no quad, so the next frame tries
            // again.
            return;
        }
        m_placeholderQuadSize = stage;
    }
    // The look of a placeholder layer at zoom 1, on a layer that is the stage itself.
    const SVMetalUniformsDashedRoundRect frame(stage, 20.0, 80.0);
    // The block is bound to slot 0, the index under which the frame's values are passed below; the
    // two must stay equal.
    dashed->program->bindUniformBlock("DashedRoundRectUniforms", Encoder::fragmentBytesBinding(0));
    encoder.setRenderPipelineState(dashed);
    encoder.setVertexBuffer(m_placeholderQuad, 0, 0);
    encoder.setFragmentBytes(&frame, sizeof frame, 0);
    encoder.drawPrimitives(Encoder::PrimitiveType::triangle, 0, 6);
    // The mask and the outline that follow draw with the plain pipeline the frame pass set.
    encoder.setRenderPipelineState(basic);
    // Must follow the switch to the plain pipeline, because the words set none of their own.
    drawPlaceholderWords(encoder, stage);
}

QString SVMacAuthoringStageRenderer::placeholderWords()
{
    return platform::localized(QStringLiteral("Drop a picture here"), QStringLiteral("SVMacAuthoringStageView"));
}

void SVMacAuthoringStageRenderer::drawPlaceholderWords(Encoder &encoder, const QSizeF &stage)
{
    if (!m_placeholderWordsTexture || m_placeholderWordsSize != stage) {
        // Dropped before anything can fail: if the new quad is made but the new texture is not, an
        // old texture would otherwise pair with the wrong quad once the stage returned to its
        // former size. Empty, it forces another attempt.
        m_placeholderWordsTexture.reset();
        QFont font;
        // A stage 1080 high gives 67 pixels; below 128 the minimum of 8 applies.
        font.setPixelSize(std::max(8, int(stage.height() / 16)));
        const QString words = placeholderWords();
        const QFontMetrics metrics(font);
        // Never wider than most of the stage, however long the words are in the user's language.
        const int width = std::min(metrics.horizontalAdvance(words) + metrics.height(), int(stage.width() * 0.9));
        // A stage only one unit wide gets here, since 0.9 truncates to 0.
        if (width <= 0)
            return;
        QImage image(width, metrics.height() * 3 / 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is handed to the texture.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(Qt::white);
            // The line height added to the width is taken off again here, leaving half of it free
            // on each side. With an advance of 600 and a line height of 80, a 1920 wide stage
            // gives a 680 image and the whole text; a 600 wide one gives 540, and the text is cut
            // to 460.
            painter.drawText(image.rect(), Qt::AlignCenter,
                             metrics.elidedText(words, Qt::ElideRight, width - metrics.height()));
        }
        // One image pixel covers one stage unit, so the words scale with the stage.
        const float hw = float(image.width()) / 2;
        const float hh = float(image.height()) / 2;
        // Grey as the frame is, premultiplied: light on a dark stage, dark on a light one.
        const float grey = 0.5f;
        const SVVertex quad[] = {
            {-hw, -hh, 0.f, 1.f, grey, grey, grey, grey}, {hw, -hh, 1.f, 1.f, grey, grey, grey, grey},
            {-hw, hh, 0.f, 0.f, grey, grey, grey, grey},  {-hw, hh, 0.f, 0.f, grey, grey, grey, grey},
            {hw, -hh, 1.f, 1.f, grey, grey, grey, grey},  {hw, hh, 1.f, 0.f, grey, grey, grey, grey}};
        try {
            m_placeholderWordsQuad =
                std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex, sizeof quad, quad);
            m_placeholderWordsTexture = platform::gpu::Texture::fromImage(image);
        } catch (const platform::gpu::GpuError &) {
            return;
        }
        // Recorded only once both quad and texture exist.
        m_placeholderWordsSize = stage;
    }
    encoder.setFragmentTexture(m_placeholderWordsTexture, 0);
    encoder.setVertexBuffer(m_placeholderWordsQuad, 0, 0);
    encoder.drawPrimitives(Encoder::PrimitiveType::triangle, 0, 6);
    // The mask and the outline are plain colour.
    encoder.setFragmentTexture(nullptr, 0);
}
