/*
 * Holds the state of one render pass on a texture and issues its GL draws. Most setters just store
 * the pipeline, buffers, textures and samplers; drawPrimitives() applies the whole set to GL each
 * time, so a change affects only later draws. The pass's clear is held back until the first draw
 * or the end of encoding, and a hidden rectangle can cancel it or cut pixels out of the draws.
 * endEncoding(), which the destructor also calls, unbinds what was used and makes later draws do
 * nothing.
 */
#include "RenderCommandEncoder.h"

#include "GpuError.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <span>

namespace platform::gpu {

namespace {

GLenum glPrimitive(RenderCommandEncoder::PrimitiveType type)
{
    switch (type) {
    case RenderCommandEncoder::PrimitiveType::line:
        return GL_LINES;
    case RenderCommandEncoder::PrimitiveType::lineStrip:
        return GL_LINE_STRIP;
    case RenderCommandEncoder::PrimitiveType::triangle:
        return GL_TRIANGLES;
    case RenderCommandEncoder::PrimitiveType::triangleStrip:
        return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

bool driverHasDebugLabels()
{
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
}

} // namespace

RenderCommandEncoder::RenderCommandEncoder(const RenderPassDescriptor &pass)
    : texture_(pass.texture), origin_(pass.origin), hasDebugLabels_(driverHasDebugLabels()),
      pendingClear_(pass.clearColor)
{
    if (!texture_)
        throw GpuError(GpuError::Code::framebufferIncomplete, QStringLiteral("a render pass without a texture"));
    framebuffer_ = pass.attach();
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    vertexArray_ = VertexArrayName(name);
    vertexRecords_.resize(maxBufferIndex);
    fragmentRecords_.resize(maxBufferIndex);
}

RenderCommandEncoder::~RenderCommandEncoder()
{
    endEncoding();
}

void RenderCommandEncoder::setLabel(const QString &label)
{
    label_ = label;
    if (hasDebugLabels_ && framebuffer_) {
        const QByteArray text = label.toUtf8();
        glObjectLabel(GL_FRAMEBUFFER, framebuffer_->id(), GLsizei(text.size()), text.constData());
    }
}

void RenderCommandEncoder::pushDebugGroup(const QString &name)
{
    if (ended_)
        return;
    // The name is kept even when the driver has no debug groups, so that pushes and pops stay
    // paired.
    debugGroups_.push_back(name);
    if (hasDebugLabels_) {
        const QByteArray text = name.toUtf8();
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(text.size()), text.constData());
    }
}

void RenderCommandEncoder::popDebugGroup()
{
    if (ended_ || debugGroups_.empty())
        return;
    debugGroups_.pop_back();
    if (hasDebugLabels_)
        glPopDebugGroup();
}

void RenderCommandEncoder::setRenderPipelineState(RenderPipelinePtr pipeline)
{
    pipeline_ = std::move(pipeline);
}

// Empty or out-of-range input leaves the record at that index as it was. A record of the same
// length is overwritten in place; another length gets a new buffer.
void RenderCommandEncoder::setBytes(std::vector<std::unique_ptr<Buffer>> &records, const void *bytes,
                                    std::size_t length, unsigned index)
{
    if (ended_ || index >= maxBufferIndex || !bytes || length == 0)
        return;
    std::unique_ptr<Buffer> &record = records[index];
    // GL orders the write after the draws that read the old contents, so one buffer serves every draw.
    if (record && record->size() == length)
        record->write(0, bytes, length);
    else
        record = std::make_unique<Buffer>(Buffer::Kind::uniform, length, bytes, GL_STREAM_DRAW);
}

void RenderCommandEncoder::setVertexBytes(const void *bytes, std::size_t length, unsigned index)
{
    setBytes(vertexRecords_, bytes, length, index);
}

void RenderCommandEncoder::setFragmentBytes(const void *bytes, std::size_t length, unsigned index)
{
    setBytes(fragmentRecords_, bytes, length, index);
}

void RenderCommandEncoder::setVertexBuffer(std::shared_ptr<const Buffer> buffer, std::size_t offset, unsigned index)
{
    if (!ended_ && index < maxBufferIndex)
        vertexBuffers_[index] = {std::move(buffer), offset};
}

void RenderCommandEncoder::setFragmentTexture(TexturePtr texture, unsigned index)
{
    if (!ended_ && index < maxTextureIndex)
        textures_[index] = std::move(texture);
}

void RenderCommandEncoder::setFragmentSamplerState(std::shared_ptr<const Sampler> sampler, unsigned index)
{
    if (!ended_ && index < maxTextureIndex)
        samplers_[index] = std::move(sampler);
}

// Points the vertex array's attributes at the stored buffers, so that array must be bound first.
// With a binding offset of 32, an attribute offset of 8 and a stride of 16, vertex 2 is read at
// byte 32 + 8 + 2 * 16 = 72.
void RenderCommandEncoder::applyVertexBindings() const
{
    const VertexDescriptor &descriptor = pipeline_->vertexDescriptor;
    for (const VertexDescriptor::Attribute &attribute : descriptor.attributes) {
        const VertexBinding *binding =
            attribute.bufferIndex < maxBufferIndex ? &vertexBuffers_[attribute.bufferIndex] : nullptr;
        if (!binding || !binding->buffer || attribute.bufferIndex >= descriptor.strides.size()) {
            // The vertex array outlives the draw, so an attribute enabled for an earlier pipeline
            // has to be switched off when it has no buffer or stride now.
            glDisableVertexAttribArray(attribute.location);
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, binding->buffer->id());
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE,
                              GLsizei(descriptor.strides[attribute.bufferIndex]),
                              reinterpret_cast<const void *>(binding->offset + attribute.offset));
    }
    // The attribute pointers have already captured their buffers, so this unbinding does not
    // detach them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderCommandEncoder::bindRecords(const std::vector<std::unique_ptr<Buffer>> &records,
                                       GLuint (*binding)(unsigned)) const
{
    for (unsigned index = 0; index < records.size(); ++index) {
        if (records[index])
            records[index]->bindUniform(binding(index));
    }
}

void RenderCommandEncoder::applyTextures()
{
    // Unit 0 is never left without a texture: a white pixel, made once, stands in for a missing
    // one, so the shader samples 1 in every channel.
    if (!textures_[0] && !white_) {
        QImage white(1, 1, QImage::Format_RGBA8888_Premultiplied);
        white.fill(Qt::white);
        white_ = Texture::fromImage(white);
    }
    for (unsigned unit = 0; unit < maxTextureIndex; ++unit) {
        const TexturePtr &texture = unit == 0 && !textures_[0] ? white_ : textures_[unit];
        if (!texture && !samplers_[unit])
            continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->id() : 0);
        // Sampler 0 makes the unit fall back to the texture's own parameters instead of keeping an
        // earlier sampler.
        glBindSampler(unit, samplers_[unit] ? samplers_[unit]->id() : 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void RenderCommandEncoder::setHiddenRect(std::optional<QRectF> rect)
{
    // Dropping the clear is final: a smaller rectangle set later does not bring it back.
    hiddenRect_ = rect;
    // Every pixel is drawn over opaquely later: what the clear would leave there cannot show.
    if (pendingClear_ && !ended_ && rect && takesInEveryPixel(*rect))
        pendingClear_.reset();
}

void RenderCommandEncoder::clearIfPending()
{
    if (!pendingClear_)
        return;
    const RenderPassDescriptor::ClearColor &color = *pendingClear_;
    framebuffer_->clear(float(color[0]), float(color[1]), float(color[2]), float(color[3]));
    pendingClear_.reset();
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount)
{
    // An ignored draw leaves the pending clear in place for a later draw or endEncoding().
    if (ended_ || !pipeline_ || !pipeline_->program || vertexCount < 1 || vertexStart < 0)
        return;
    // GL clears obey the scissor test, so this comes before the bands switch it on.
    clearIfPending();
    framebuffer_->bind();
    glBindVertexArray(vertexArray_.get());
    pipeline_->bind();
    if (cullMode_ == CullMode::none) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cullMode_ == CullMode::front ? GL_FRONT : GL_BACK);
    }
    applyVertexBindings();
    bindRecords(vertexRecords_, &vertexBytesBinding);
    bindRecords(fragmentRecords_, &fragmentBytesBinding);
    applyTextures();
    // Only for the draw: GL work between two draws (filter passes, other targets) keeps GL's origin.
    const bool upperLeft = origin_ == RenderPassDescriptor::Origin::upperLeft;
    if (upperLeft)
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    const QRect hidden = hiddenPixels();
    if (hidden.isEmpty() && (!drawnPixels_ || !texture_)) {
        glDrawArrays(glPrimitive(type), vertexStart, vertexCount);
    } else {
        // The draw goes through the bands round the hidden part: above, below, left and right of it (the
        // whole texture without one), as far as they lie among the pixels drawn.
        const int width = texture_->width();
        const int height = texture_->height();
        const QRect whole(0, 0, width, height);
        // For a 100 x 80 texture with columns 10 to 59 and rows 20 to 49 hidden, the bands are 100
        // x 20, 100 x 30, 10 x 30 and 40 x 30. They do not overlap, so a blended draw reaches a
        // pixel through one band only.
        const QRect bands[] = {{0, 0, width, hidden.top()},
                               {0, hidden.bottom() + 1, width, height - hidden.bottom() - 1},
                               {0, hidden.top(), hidden.left(), hidden.height()},
                               {hidden.right() + 1, hidden.top(), width - hidden.right() - 1, hidden.height()}};
        const std::span<const QRect> parts = hidden.isEmpty() ? std::span<const QRect>(&whole, 1) : bands;
        glEnable(GL_SCISSOR_TEST);
        for (QRect band : parts) {
            if (drawnPixels_)
                band &= *drawnPixels_;
            if (band.isEmpty())
                continue;
            // Scissor boxes count rows from the framebuffer's first row, as the texture's rows do.
            glScissor(band.x(), band.y(), band.width(), band.height());
            glDrawArrays(glPrimitive(type), vertexStart, vertexCount);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // The clip origin is context-wide state, so it goes back to GL's default straight after the
    // draw.
    if (upperLeft)
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

QRect RenderCommandEncoder::hiddenPixels() const
{
    return hiddenRect_ ? pixelsInside(*hiddenRect_) : QRect();
}

bool RenderCommandEncoder::takesInEveryPixel(const QRectF &rect) const
{
    return texture_ && takesInEveryPixel(rect, texture_->width(), texture_->height());
}

// The rectangle has to reach half a pixel past each edge, because pixelsInside() keeps a margin:
// at width 100, x from -1 to 1 gives columns 1 to 98, which is not the whole width. The origin
// does not matter here, as flipping the rows keeps full coverage full.
bool RenderCommandEncoder::takesInEveryPixel(const QRectF &rect, int width, int height)
{
    return width > 0 && height > 0 && pixelsInside(rect, width, height, false) == QRect(0, 0, width, height);
}

QRect RenderCommandEncoder::pixelsInside(const QRectF &ndc) const
{
    return texture_ ? pixelsInside(ndc, texture_->width(), texture_->height(),
                                   origin_ == RenderPassDescriptor::Origin::upperLeft)
                    : QRect();
}

// Maps a rectangle in device coordinates to whole pixels and rounds inwards, so that pixels on its
// edge do not count as hidden. At width 100, x from -0.5 to 0.5 spans 25 to 75 and gives columns
// 26 to 73.
QRect RenderCommandEncoder::pixelsInside(const QRectF &ndc, int textureWidth, int textureHeight, bool upperLeft)
{
    const double width = textureWidth;
    const double height = textureHeight;
    // Device y runs up; the texture's rows run up from row 0 in GL's origin and down from it in the
    // upper-left one.
    const double x0 = (ndc.left() + 1.0) * 0.5 * width;
    const double x1 = (ndc.right() + 1.0) * 0.5 * width;
    // At height 80, device y from 0.5 to 1 covers 60 to 80 in GL's origin and 0 to 20 in the
    // upper-left one.
    const double y0 = upperLeft ? (1.0 - ndc.bottom()) * 0.5 * height : (ndc.top() + 1.0) * 0.5 * height;
    const double y1 = upperLeft ? (1.0 - ndc.top()) * 0.5 * height : (ndc.bottom() + 1.0) * 0.5 * height;
    // NaN and infinity have no int value to convert to; the empty result means that nothing counts
    // as hidden.
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
        return {};
    // Pixels whose centres lie a pixel or more inside.
    const int left = std::max(0, int(std::ceil(x0 + 0.5)));
    const int right = std::min(int(width) - 1, int(std::floor(x1 - 1.5)));
    const int top = std::max(0, int(std::ceil(y0 + 0.5)));
    const int bottom = std::min(int(height) - 1, int(std::floor(y1 - 1.5)));
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void RenderCommandEncoder::endEncoding()
{
    if (ended_)
        return;
    // Groups are popped before ended_ is set: popDebugGroup() returns early once it is, and this
    // loop would then never finish.
    while (!debugGroups_.empty())
        popDebugGroup();
    ended_ = true;
    if (!hasCurrentContext())
        return;
    // A pass without draws still gets its clear here.
    clearIfPending();
    for (unsigned unit = 0; unit < maxTextureIndex; ++unit) {
        // Samplers left bound would override the parameters of textures that later code binds to
        // these units.
        if (textures_[unit] || samplers_[unit] || (unit == 0 && white_)) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindSampler(unit, 0);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace platform::gpu
