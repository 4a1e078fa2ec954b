#pragma once

#include "SVMetalImageLayerRenderer.h"

// Draws a text layer's rendered bitmap file at url(); its pixel density is the media content scale. The
// drop shadow is made from the text's own shape (a blurred copy of its alpha) and drawn beneath it; the
// stroke and the layer-shaped shadow apply only to a masked text.
class SVMetalTextLayerRenderer : public SVMetalImageLayerRenderer {
public:
    explicit SVMetalTextLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVMetalImageLayerRenderer(settingsValues)
    {
    }

    bool shouldUseFillShader() const override { return effectValues().mask.enabled; }
    bool shouldUseStrokeShader() const override { return effectValues().mask.enabled; }
    bool shouldUseShadowShader() const override { return effectValues().mask.enabled; }
    void buildShadowVertexBuffer(float l, float r, float b, float t) override;
    void buildVertexBuffer() override;
    // The quad of a shadow texture, centred on the origin.
    static std::vector<SVVertex> shadowTextureVertices(const platform::gpu::Texture &texture);
    platform::gpu::TexturePtr shadowTexture() const;
    void draw(const SVLayerDrawContext &frame) override;

protected:
    void unloadMedia() override;
    // The text's quads are its own, not the tiles' (see buildVertexBuffer()): it claims no opaque part.
    std::optional<QRectF> opaquePictureBounds() const override { return std::nullopt; }

private:
    // Made on the render thread (it runs GPU passes), after each build of the vertices.
    void buildShadowTextureIfNeeded();
    void drawShadowTexture(double lifetimeFraction, double opacity, const SVTransform::Values &layerTransform,
                           const SVTransform::Values &maskTransform);

    platform::gpu::TexturePtr m_shadowTexture;
    std::vector<SVVertex> m_shadowTextureVertices;
    std::shared_ptr<const platform::gpu::Buffer> m_shadowTextureBuffer;
    bool m_wantsShadowTexture = false;
};
