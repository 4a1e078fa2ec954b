/*
 * Hands out textures to draw into and remembers the one presented last. nextDrawable() makes or
 * reuses m_texture and wraps it in a drawable; calling present() on that drawable passes the
 * texture back to the layer, which keeps it as m_presented. The size, the flag and both textures
 * are guarded by m_mutex, which is not recursive, so a method that holds it must not call another
 * one that takes it.
 */
#include "SVOffscreenMetalLayer.h"

#include "platform/gpu/GpuError.h"

#include <cmath>

class SVOffscreenMetalLayer::TextureDrawable : public SVMetalLayer::Drawable {
public:
    TextureDrawable(SVOffscreenMetalLayer &layer, platform::gpu::TexturePtr texture)
        : m_layer(layer), m_texture(std::move(texture))
    {
    }
    platform::gpu::TexturePtr texture() const override { return m_texture; }
    void present() override { m_layer.present(m_texture); }

private:
    // A plain reference: the layer must outlive the drawables it hands out.
    SVOffscreenMetalLayer &m_layer;
    platform::gpu::TexturePtr m_texture;
};

std::shared_ptr<SVMetalLayer::Drawable> SVOffscreenMetalLayer::nextDrawable()
{
    std::lock_guard lock(m_mutex);
    const double width = std::ceil(m_drawableSize.width());
    const double height = std::ceil(m_drawableSize.height());
    // A size of 100.2 x 50 gives a texture of 101 x 50. NaN, infinite and empty sizes are turned
    // away before the casts to int below, which have no defined result for the first two.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0)
        return nullptr;
    // A readable frame gets a texture of its own, so that whoever reads a presented one is never drawn over.
    if (!m_texture || m_texture->width() != int(width) || m_texture->height() != int(height) || !m_framebufferOnly) {
        try {
            m_texture = platform::gpu::Texture::create(platform::gpu::PixelFormat::bgra8, int(width), int(height));
            m_texture->setLabel(QStringLiteral("Drawable"));
        } catch (const platform::gpu::GpuError &) {
            // With no texture kept, the next call tries to make one again.
            m_texture.reset();
            return nullptr;
        }
    }
    return std::make_shared<TextureDrawable>(*this, m_texture);
}

QSizeF SVOffscreenMetalLayer::drawableSize() const
{
    std::lock_guard lock(m_mutex);
    return m_drawableSize;
}

void SVOffscreenMetalLayer::setDrawableSize(QSizeF size)
{
    std::lock_guard lock(m_mutex);
    m_drawableSize = size;
}

bool SVOffscreenMetalLayer::framebufferOnly() const
{
    std::lock_guard lock(m_mutex);
    return m_framebufferOnly;
}

void SVOffscreenMetalLayer::setFramebufferOnly(bool framebufferOnly)
{
    std::lock_guard lock(m_mutex);
    m_framebufferOnly = framebufferOnly;
}

platform::gpu::TexturePtr SVOffscreenMetalLayer::presentedTexture() const
{
    std::lock_guard lock(m_mutex);
    return m_presented;
}

void SVOffscreenMetalLayer::releaseTextures()
{
    std::lock_guard lock(m_mutex);
    m_texture.reset();
    m_presented.reset();
}

void SVOffscreenMetalLayer::present(const platform::gpu::TexturePtr &texture)
{
    std::lock_guard lock(m_mutex);
    m_presented = texture;
}
