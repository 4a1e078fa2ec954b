/*
 * Opens and closes the passes of a stage: layers go into the context's outgoing or incoming stage
 * texture, the frame into its destination texture, with the mask and outline drawn last. The open
 * encoder is kept in the context, where openPass puts it and the end methods fetch it, so each
 * pass has to end before the next begins. Loading prepares the clear colour, the vertex buffers
 * and the intermediate textures, and may be put off until a pass begins.
 */
#include "SVMetalStageRenderer.h"

#include "platform/gpu/Context.h"

#include "SVMetalContext.h"
#include "platform/gpu/GpuError.h"

SVMetalStageRenderer::SVMetalStageRenderer(const SVStageSettingsValues &settingsValues)
    : m_settingsValues(settingsValues)
{
    // These values are shared by the process, so making a stage renderer restarts the film timing
    // for the others too.
    resetSharedFilmEffectValues();
}

void SVMetalStageRenderer::load(platform::DispatchGroup *group)
{
    const auto metal = context();
    if (!metal)
        return;
    // The scope also leaves the group on the early return below, so a load that is put off does
    // not hold up whoever waits on the group.
    const GroupScope scope(group);
    // The buffers need a current GPU context. Without one the load is only noted, and the next
    // beginRenderingLayers or beginRenderingFrame tries again; the flag is set afresh at each try,
    // so it stays up until one succeeds in finding a context.
    m_loadPending = !platform::gpu::hasCurrentContext();
    if (m_loadPending)
        return;
    setStageBackgroundColor();
    buildVertexBuffers();
    metal->updateIntermediateTextures(intermediateTextureSize(m_settingsValues, metal->drawableSize(), 0.0));
}

void SVMetalStageRenderer::loadIfPending()
{
    // No group is passed, as the caller's was already left when the load was put off.
    if (m_loadPending)
        load(nullptr);
}

void SVMetalStageRenderer::unload(platform::DispatchGroup *group)
{
    // Cleared so that a load still waiting does not run at the next pass after the unload.
    m_loadPending = false;
    const GroupScope scope(group);
    m_stageMaskVertexBuffer.reset();
}

void SVMetalStageRenderer::resize(const QSizeF &)
{
    // The cached matrix depends on the view's size; the next call of uniforms builds it again.
    m_uniforms.reset();
}

void SVMetalStageRenderer::setStageBackgroundColor()
{
    const auto metal = context();
    if (!metal)
        return;
    const SVColor::Values &background = m_settingsValues.backgroundColor;
    // The alpha is fixed at 1, so the frame is cleared opaque whatever alpha the background colour
    // has.
    metal->setClearColor({background.r, background.g, background.b, 1.0});
}

// Splits the plane into 3 x 3 cells and fills the eight around the stage, 8 x 6 = 48 vertices. For
// a 1920 x 1080 stage the inner edges lie at ±960 and ±540 and the outer ones at ±96000 and
// ±54000, far enough out to cover the bars beside a letterboxed stage.
std::vector<SVVertex> SVMetalStageRenderer::maskVertices(const SVStageSettingsValues &settings, const SVFloat4 &c)
{
    const float hw = float(settings.width) * 0.5f;
    const float hh = float(settings.height) * 0.5f;
    const float X = 100.0f * hw;
    const float Y = 100.0f * hh;
    const float xs[] = {-X, -hw, hw, X};
    const float ys[] = {Y, hh, -hh, -Y};
    std::vector<SVVertex> vertices;
    vertices.reserve(48);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue; // the stage itself
            const float xl = xs[column], xr = xs[column + 1], yt = ys[row], yb = ys[row + 1];
            // The two triangles of a cell wind in opposite directions, so the mask needs culling
            // switched off, as endRenderingFrame does.
            const SVFloat2 corners[] = {{xl, yt}, {xl, yb}, {xr, yb}, {xl, yt}, {xr, yt}, {xr, yb}};
            for (const SVFloat2 &corner : corners)
                vertices.emplace_back(corner.x, corner.y, 0.0f, 0.0f, c.x, c.y, c.z, c.w);
        }
    }
    return vertices;
}

std::vector<SVVertex> SVMetalStageRenderer::outlineVertices(const SVStageSettingsValues &settings)
{
    const float hw = float(settings.width) * 0.5f;
    const float hh = float(settings.height) * 0.5f;
    // The first corner is repeated to close the line strip; drawMask draws exactly these 5
    // vertices.
    const SVFloat2 corners[] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    std::vector<SVVertex> vertices;
    for (const SVFloat2 &corner : corners)
        vertices.emplace_back(corner.x, corner.y, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return vertices;
}

namespace {

// A vertex buffer of the vertices; none when the device cannot make it.
SVMetalStageRenderer::BufferPtr vertexBuffer(const std::vector<SVVertex> &vertices)
{
    if (vertices.empty())
        return nullptr;
    try {
        return std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                       vertices.size() * sizeof(SVVertex), vertices.data());
    } catch (const platform::gpu::GpuError &) {
        return nullptr;
    }
}

} // namespace

void SVMetalStageRenderer::buildVertexBuffers()
{
    const auto metal = context();
    if (!metal)
        return;
    // The colour is written into the vertices, so a change of mask colour or debug rendering shows
    // only after the buffers are built again.
    const SVFloat4 color = metal->debugRendering() ? SVFloat4{0.5f, 0.5f, 0.5f, 0.5f}
                                                   : SVFloat4{float(m_maskColor.r), float(m_maskColor.g),
                                                              float(m_maskColor.b), float(m_maskColor.a)};
    m_stageMaskVertexBuffer = m_shouldRenderMask ? vertexBuffer(maskVertices(m_settingsValues, color)) : nullptr;
    m_stageFrameVertexBuffer = vertexBuffer(outlineVertices(m_settingsValues));
}

void SVMetalStageRenderer::openPass(const std::shared_ptr<SVMetalContext> &metal,
                                    const platform::gpu::TexturePtr &texture,
                                    const platform::gpu::RenderPassDescriptor::ClearColor &clearColor,
                                    const QString &label)
{
    const auto commandBuffer = metal->commandBuffer();
    auto encoder = commandBuffer
                       ? commandBuffer->makeRenderCommandEncoder(metal->renderPassDescriptor(texture, clearColor))
                       : nullptr;
    if (encoder) {
        encoder->setLabel(label);
        encoder->pushDebugGroup(label);
    }
    // Set even when there is no encoder, so that later draws cannot reach the one of the previous
    // pass.
    metal->setRenderCommandEncoder(std::move(encoder));
}

void SVMetalStageRenderer::closePass(Encoder &encoder)
{
    // The group pushed in openPass has to be popped while the encoder is still open.
    encoder.popDebugGroup();
    encoder.endEncoding();
}

void SVMetalStageRenderer::beginRenderingLayers(SVEngineMediaObjectPhase phase)
{
    loadIfPending();
    const auto metal = context();
    if (!metal)
        return;
    platform::gpu::TexturePtr texture;
    QString label;
    switch (phase) {
    case SVEngineMediaObjectPhase::outgoing:
        texture = metal->outgoingStageTexture();
        label = QStringLiteral("Render outgoing layers");
        break;
    case SVEngineMediaObjectPhase::incoming:
    case SVEngineMediaObjectPhase::active:
        texture = metal->incomingStageTexture();
        label = QStringLiteral("Render incoming/active layers");
        break;
    default:
        return;
    }
    // With the encoder cleared, endRenderingLayers finds nothing to close.
    if (!texture) {
        metal->setRenderCommandEncoder(nullptr);
        return;
    }
    // Layer textures start fully transparent, unlike the frame, which starts with the context's
    // clear colour.
    openPass(metal, texture, {0, 0, 0, 0}, label);
}

void SVMetalStageRenderer::endRenderingLayers(SVEngineMediaObjectPhase)
{
    if (const auto encoder = renderCommandEncoder())
        closePass(*encoder);
}

void SVMetalStageRenderer::beginRenderingFrame()
{
    loadIfPending();
    const auto metal = context();
    if (!metal || !metal->commandBuffer() || !metal->destinationTexture())
        return;
    openPass(metal, metal->destinationTexture(), metal->clearColor(), QStringLiteral("Render frame"));
}

bool SVMetalStageRenderer::drawsSettledLayersIntoFrame() const
{
    if (!m_drawsSettledLayersIntoFrame)
        return false;
    const auto metal = context();
    if (!metal)
        return false;
    const auto destination = metal->destinationTexture();
    const auto stage = metal->incomingStageTexture();
    // Equal sizes mean one stage texel per frame pixel: a 1920 x 1080 stage texture suits a 1920 x
    // 1080 destination but not a 1920 x 1200 one, where the stage does not fill the frame.
    return destination && stage && destination->width() == stage->width() && destination->height() == stage->height() &&
           !metal->debugRendering();
}

bool SVMetalStageRenderer::coversFrame(const std::optional<QRectF> &rect) const
{
    const auto metal = context();
    const auto destination = metal ? metal->destinationTexture() : nullptr;
    return rect && destination && Encoder::takesInEveryPixel(*rect, destination->width(), destination->height());
}

void SVMetalStageRenderer::setHiddenRect(const std::optional<QRectF> &rect)
{
    // An ended encoder stays in the context after closePass, hence the check; in that case, or
    // with skipping off, any earlier rectangle is cleared.
    if (const auto encoder = renderCommandEncoder())
        encoder->setHiddenRect(m_skipsHiddenPixels && !encoder->hasEnded() ? rect : std::nullopt);
}

void SVMetalStageRenderer::endRenderingFrame()
{
    const auto encoder = renderCommandEncoder();
    if (!encoder)
        return;
    const auto metal = context();
    // Without this pipeline the grid, mask and overlays are left out, but the pass is still closed
    // below.
    if (const auto basic = metal ? metal->pipeline(SVMetalContext::Pipeline::basic) : nullptr) {
        encoder->setRenderPipelineState(basic);
        encoder->setCullMode(Encoder::CullMode::none);
        // The mask and the outline are plain colour: no texture left by the frame's last draw tints them.
        encoder->setFragmentTexture(nullptr, 0);
        const SVMetalUniformsVertex &record = uniforms();
        // Slot 1 holds the matrix for all the draws that follow, while drawMask puts its vertices
        // in slot 0.
        encoder->setVertexBytes(&record, sizeof(record), 1);
        // The order sets what lies on top: the mask covers the grid, and the overlays cover the
        // mask.
        drawGrid(*encoder);
        drawMask(*encoder);
        if (m_shouldRenderMask)
            drawOverlays(*encoder);
    }
    closePass(*encoder);
}

void SVMetalStageRenderer::drawGrid(Encoder &)
{
}

void SVMetalStageRenderer::drawMask(Encoder &encoder)
{
    if (m_stageMaskVertexBuffer) {
        encoder.setVertexBuffer(m_stageMaskVertexBuffer, 0, 0);
        encoder.drawPrimitives(Encoder::PrimitiveType::triangle, 0, vertexCount());
    }
    if (m_shouldRenderMask && m_stageFrameVertexBuffer && drawsOutline()) {
        encoder.setVertexBuffer(m_stageFrameVertexBuffer, 0, 0);
        encoder.drawPrimitives(Encoder::PrimitiveType::lineStrip, 0, 5);
    }
}

void SVMetalStageRenderer::drawOverlays(Encoder &)
{
}

const SVMetalUniformsVertex &SVMetalStageRenderer::uniforms()
{
    if (!m_uniforms) {
        SVMetalUniformsVertex record(true);
        record.viewProjectionMatrix =
            multiply(projectionMatrix(), stageToViewMatrix(m_settingsValues, maskPadding(), false));
        m_uniforms = record;
    }
    return *m_uniforms;
}
