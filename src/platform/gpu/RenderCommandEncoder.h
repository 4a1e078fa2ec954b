#pragma once

#include "Buffer.h"
#include "Framebuffer.h"
#include "GlHandle.h"
#include "Pipeline.h"
#include "RenderPassDescriptor.h"
#include "Texture.h"

#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gpu {

// The draws of one render pass into one texture, in the manner of a render command encoder: made on a
// pass (a framebuffer over the pass's texture, cleared to its clear colour before the first draw or the
// end, and not at all where a hidden part set before then takes in every pixel), it keeps the pipeline, the
// vertex buffers, the per-draw records, textures and samplers set so far and applies them to GL at each
// draw, so that other GL work between two draws (a filter pass, a texture upload) cannot disturb them.
// Records set as bytes are copied at once, as the caller's memory may be gone by the draw. GL runs the
// commands as they come, so the pass's pixels are there after each draw; endEncoding() (or destruction)
// closes the open debug groups and gives GL its default bindings back. Used on the thread whose context
// made it, with that context current.
class RenderCommandEncoder {
public:
    enum class CullMode { none, front, back };
    enum class PrimitiveType { line, lineStrip, triangle, triangleStrip };

    // Buffer indices per stage. Records set as bytes become uniform blocks: vertex index i at uniform
    // binding i, fragment index i at binding maxBufferIndex + i, so that programs tie their blocks there.
    static constexpr unsigned maxBufferIndex = 8;
    static constexpr unsigned maxTextureIndex = 16;
    static GLuint vertexBytesBinding(unsigned index) { return index; }
    static GLuint fragmentBytesBinding(unsigned index) { return maxBufferIndex + index; }

    // Throws GpuError::framebufferIncomplete without a texture or when the driver cannot draw into it.
    explicit RenderCommandEncoder(const RenderPassDescriptor &pass);
    ~RenderCommandEncoder();
    RenderCommandEncoder(const RenderCommandEncoder &) = delete;
    RenderCommandEncoder &operator=(const RenderCommandEncoder &) = delete;

    const TexturePtr &texture() const { return texture_; }
    RenderPassDescriptor::Origin origin() const { return origin_; }
    const QString &label() const { return label_; }
    // Also names the pass's framebuffer for GL debuggers, where the driver offers debug labels.
    void setLabel(const QString &label);
    // Debug groups nest; each push needs its pop before the encoder ends.
    void pushDebugGroup(const QString &name);
    void popDebugGroup();
    const std::vector<QString> &debugGroups() const { return debugGroups_; }

    void setRenderPipelineState(RenderPipelinePtr pipeline);
    const RenderPipelinePtr &renderPipelineState() const { return pipeline_; }
    void setCullMode(CullMode mode) { cullMode_ = mode; }
    // A record of `length` bytes in the shaders' std140 layout; indices from maxBufferIndex on are ignored.
    void setVertexBytes(const void *bytes, std::size_t length, unsigned index);
    void setFragmentBytes(const void *bytes, std::size_t length, unsigned index);
    // Vertices for the attributes that the pipeline's vertex descriptor reads from `index`.
    void setVertexBuffer(std::shared_ptr<const Buffer> buffer, std::size_t offset, unsigned index);
    void setFragmentTexture(TexturePtr texture, unsigned index);
    void setFragmentSamplerState(std::shared_ptr<const Sampler> sampler, unsigned index);

    // A part of the pass's texture, in normalised device coordinates (-1 ... 1, y up), that later draws
    // leave alone: what something drawn afterwards covers opaquely. The draws still reach every pixel whose
    // centre lies less than a pixel inside its edges. None (the default) draws everywhere. Set before the
    // pass's first draw and taking in every pixel, it also saves the pass its clear.
    void setHiddenRect(std::optional<QRectF> rect);
    const std::optional<QRectF> &hiddenRect() const { return hiddenRect_; }
    // The pixels of the hidden part (x and y from the texture's first column and row), empty when none.
    QRect hiddenPixels() const;
    // The only pixels later draws reach (x and y as hiddenPixels()), besides leaving the hidden part alone;
    // none (the default) reaches every pixel. A layer drawn in two parts draws its inside with one program
    // and the band round it, hidden meanwhile, with another.
    void setDrawnPixels(std::optional<QRect> pixels) { drawnPixels_ = pixels; }
    // The pixels whose centres lie a pixel or more inside `rect` (device coordinates, as the hidden part).
    QRect pixelsInside(const QRectF &rect) const;
    // Whether that is every pixel of the pass's texture.
    bool takesInEveryPixel(const QRectF &rect) const;
    // The same for a pass on a texture of that size, before the pass is open (either origin: the question
    // is the same upside down).
    static bool takesInEveryPixel(const QRectF &rect, int width, int height);

    // Nothing without a pipeline, with a count below 1 or once encoding has ended.
    void drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount);
    // Closes the debug groups still open; later calls do nothing.
    void endEncoding();
    bool hasEnded() const { return ended_; }

private:
    static QRect pixelsInside(const QRectF &ndc, int textureWidth, int textureHeight, bool upperLeft);
    struct VertexBinding {
        std::shared_ptr<const Buffer> buffer;
        std::size_t offset = 0;
    };
    void applyVertexBindings() const;
    void bindRecords(const std::vector<std::unique_ptr<Buffer>> &records, GLuint (*binding)(unsigned)) const;
    void applyTextures();
    void setBytes(std::vector<std::unique_ptr<Buffer>> &records, const void *bytes, std::size_t length, unsigned index);
    void clearIfPending();

    TexturePtr texture_;
    RenderPassDescriptor::Origin origin_ = RenderPassDescriptor::Origin::lowerLeft;
    std::unique_ptr<Framebuffer> framebuffer_;
    VertexArrayName vertexArray_;
    bool hasDebugLabels_ = false;
    bool ended_ = false;
    QString label_;
    std::vector<QString> debugGroups_;
    RenderPipelinePtr pipeline_;
    CullMode cullMode_ = CullMode::none;
    std::array<VertexBinding, maxBufferIndex> vertexBuffers_;
    std::vector<std::unique_ptr<Buffer>> vertexRecords_;
    std::vector<std::unique_ptr<Buffer>> fragmentRecords_;
    std::array<TexturePtr, maxTextureIndex> textures_;
    std::array<std::shared_ptr<const Sampler>, maxTextureIndex> samplers_;
    // Read at fragment index 0 when nothing is set there, so that the textured basic fragment draws the
    // plain vertex colour; made on the first draw that needs it.
    TexturePtr white_;
    std::optional<QRectF> hiddenRect_;
    std::optional<QRect> drawnPixels_;
    // The pass's clear colour until the clear is done or found needless.
    std::optional<RenderPassDescriptor::ClearColor> pendingClear_;
};

using RenderCommandEncoderPtr = std::shared_ptr<RenderCommandEncoder>;

} // namespace platform::gpu
