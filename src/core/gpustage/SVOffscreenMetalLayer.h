#pragma once

#include "SVMetalLayer.h"

#include <mutex>

// A layer whose drawables are bgra8 textures of the drawable size (rounded up), made on demand and
// reused while the size stays and frames need not be read. It shows a frame by keeping its texture as the last
// presented one; a window's layer also puts it on screen. Used with the view's GL context current.
class SVOffscreenMetalLayer : public SVMetalLayer {
public:
    std::shared_ptr<Drawable> nextDrawable() override;
    QSizeF drawableSize() const override;
    void setDrawableSize(QSizeF size) override;
    bool framebufferOnly() const override;
    void setFramebufferOnly(bool framebufferOnly) override;

    // The texture of the last presented frame; none before the first.
    platform::gpu::TexturePtr presentedTexture() const;
    // Lets go of the textures, while the context that made them is current.
    void releaseTextures();

protected:
    // Shows the drawn texture; the base only keeps it.
    virtual void present(const platform::gpu::TexturePtr &texture);

private:
    class TextureDrawable;

    mutable std::mutex m_mutex;
    QSizeF m_drawableSize;
    bool m_framebufferOnly = true;
    platform::gpu::TexturePtr m_texture;
    platform::gpu::TexturePtr m_presented;
};
