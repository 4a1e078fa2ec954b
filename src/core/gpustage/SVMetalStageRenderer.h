#pragma once

#include "SVMetalRenderer.h"
#include "SVMetalUniforms.h"
#include "SVVertex.h"
#include "engine/SVStageRendererProtocol.h"
#include "model/SVColor.h"
#include "platform/gpu/Buffer.h"

#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

// The renderer that frames each picture: a pass per group of layers into the outgoing or the incoming
// stage texture of the view's context, then the frame's pass on the destination texture, cleared with the
// slideshow's background colour, which the background, the transition and the foreground draw into and
// which ends with the grid, the mask over everything outside the stage, the stage's black outline and the
// overlays. The editing stage derives from it for its grid and overlays.
class SVMetalStageRenderer : public SVMetalRenderer, public SVStageRendererProtocol {
public:
    using BufferPtr = std::shared_ptr<platform::gpu::Buffer>;
    using Encoder = platform::gpu::RenderCommandEncoder;

    explicit SVMetalStageRenderer(const SVStageSettingsValues &settingsValues);

    const SVStageSettingsValues &settingsValues() const override { return m_settingsValues; }
    // New stage size or colours; the frame's placement is computed again at the next frame.
    void setSettingsValues(const SVStageSettingsValues &values)
    {
        m_settingsValues = values;
        m_uniforms.reset();
    }
    const SVColor::Values &maskColor() const { return m_maskColor; }
    // Reaches the screen with the next buildVertexBuffers(), not before.
    void setMaskColor(const SVColor::Values &color) override { m_maskColor = color; }
    bool shouldRenderMask() const { return m_shouldRenderMask; }
    void setShouldRenderMask(bool render) override { m_shouldRenderMask = render; }
    void setMaskPadding(float padding) override { SVMetalRenderer::setMaskPadding(padding); }
    void setView(const std::shared_ptr<SVStageViewProtocol> &view) override { SVMetalRenderer::setView(view); }
    const BufferPtr &stageMaskVertexBuffer() const { return m_stageMaskVertexBuffer; }
    const BufferPtr &stageFrameVertexBuffer() const { return m_stageFrameVertexBuffer; }
    // The vertices of the mask: 48 while the mask is drawn, 6 otherwise.
    int vertexCount() const { return m_shouldRenderMask ? 48 : 6; }

    // The context's clear colour: the background colour of the settings, always opaque.
    virtual void setStageBackgroundColor();
    // The mask (eight cells around the stage, reaching 100 times the half stage each way) in the mask
    // colour, or 50 % grey at 50 % alpha while "debugRendering" is on, and the outline.
    virtual void buildVertexBuffers();

    // Without a context nothing, and the group is left alone. Otherwise synchronously, inside the group:
    // the clear colour, the vertex buffers and stage textures for the context's drawable.
    void load(platform::DispatchGroup *group = nullptr) override;
    // Drops the mask; the outline stays.
    void unload(platform::DispatchGroup *group = nullptr) override;
    // The placement is computed again at the next frame.
    void resize(const QSizeF &size) override;

    // outgoing opens "Render outgoing layers" on the outgoing stage texture, incoming and active "Render
    // incoming/active layers" on the incoming one; the other phases open nothing. A missing texture
    // leaves the context without an encoder.
    void beginRenderingLayers(SVEngineMediaObjectPhase phase) override;
    void endRenderingLayers(SVEngineMediaObjectPhase phase) override;
    // "Render frame" on the destination texture.
    void beginRenderingFrame() override;
    void endRenderingFrame() override;

    // Off unless set (the stage renderers of SVMetalRendererFactory have it): then a settled slide is drawn straight
    // into the frame wherever that draws it as the stage texture would, i.e. the destination has the stage texture's
    // size (the same placement and sampling) and "debugRendering" (which tints the transition) is off.
    void setDrawsSettledLayersIntoFrame(bool draws) { m_drawsSettledLayersIntoFrame = draws; }
    bool drawsSettledLayersIntoFrame() const override;
    bool coversFrame(const std::optional<QRectF> &rect) const override;
    // Off unless set (as for drawsSettledLayersIntoFrame): then the open pass leaves alone what a layer
    // drawn later covers opaquely.
    void setSkipsHiddenPixels(bool skips) { m_skipsHiddenPixels = skips; }
    bool skipsHiddenPixels() const { return m_skipsHiddenPixels; }
    void setHiddenRect(const std::optional<QRectF> &rect) override;

    // Hooks of the frame pass for the editing stage; empty here.
    virtual void drawGrid(Encoder &encoder);
    virtual void drawMask(Encoder &encoder);
    // Whether the mask ends with the stage's outline; a stage on screen draws it.
    virtual bool drawsOutline() const { return true; }
    virtual void drawOverlays(Encoder &encoder);
    // The frame pass's vertex record: stage coordinates straight to the view, fitted inside the padding.
    const SVMetalUniformsVertex &uniforms();

    // The 48 vertices of the mask's cells in the order top-left, top-centre, top-right, middle-left,
    // middle-right, bottom-left, bottom-centre, bottom-right, and the 5 of the outline.
    static std::vector<SVVertex> maskVertices(const SVStageSettingsValues &settings, const SVFloat4 &color);
    static std::vector<SVVertex> outlineVertices(const SVStageSettingsValues &settings);

private:
    // Opens a pass on the texture, labelled, as the context's encoder.
    void openPass(const std::shared_ptr<SVMetalContext> &metal, const platform::gpu::TexturePtr &texture,
                  const platform::gpu::RenderPassDescriptor::ClearColor &clearColor, const QString &label);
    static void closePass(Encoder &encoder);

    SVStageSettingsValues m_settingsValues;
    SVColor::Values m_maskColor{0.4, 0.4, 0.4, 0.4};
    bool m_shouldRenderMask = true;
    bool m_drawsSettledLayersIntoFrame = false;
    bool m_skipsHiddenPixels = false;
    BufferPtr m_stageMaskVertexBuffer;
    // Loaded where no GL context was current: the buffers and stage textures are made at the first frame.
    bool m_loadPending = false;
    void loadIfPending();
    BufferPtr m_stageFrameVertexBuffer;
    std::optional<SVMetalUniformsVertex> m_uniforms;
};
