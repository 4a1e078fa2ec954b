#pragma once

#include "platform/gpu/Texture.h"

#include <QSizeF>
#include <memory>

// The surface that a stage view presents its frames on: it hands out the texture of the next frame and
// shows that frame once drawn. A window's layer shows it in the window; other layers keep it offscreen.
// Used on the thread that renders the view, with the view's GL context current.
class SVMetalLayer {
public:
    // One frame's texture and the way to show it.
    class Drawable {
    public:
        virtual ~Drawable() = default;
        virtual platform::gpu::TexturePtr texture() const = 0;
        // Shows the frame; called once its commands are committed.
        virtual void present() = 0;
    };

    virtual ~SVMetalLayer() = default;

    // None when the surface cannot take a frame now; the frame is then skipped.
    virtual std::shared_ptr<Drawable> nextDrawable() = 0;
    // In pixels; the next drawable has this size.
    virtual QSizeF drawableSize() const = 0;
    virtual void setDrawableSize(QSizeF size) = 0;
    // False lets a presented texture be read afterwards: the layer then never draws into a texture that
    // someone still holds.
    virtual bool framebufferOnly() const = 0;
    virtual void setFramebufferOnly(bool framebufferOnly) = 0;
};
