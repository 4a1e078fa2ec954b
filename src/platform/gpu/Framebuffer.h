#pragma once

#include "GlHandle.h"
#include "Texture.h"

namespace platform::gpu {

// A framebuffer object drawing into one level of one texture.
class Framebuffer {
public:
    // Throws GpuError::framebufferIncomplete when the driver cannot draw into that level.
    Framebuffer(const Texture &target, int level = 0);

    GLuint id() const { return name_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Binds it for drawing and sets the viewport to the whole level.
    void bind() const;
    void clear(float red, float green, float blue, float alpha) const;

private:
    FramebufferName name_;
    int width_;
    int height_;
};

} // namespace platform::gpu
