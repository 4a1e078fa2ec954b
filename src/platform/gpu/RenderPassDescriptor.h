#pragma once

#include "Framebuffer.h"
#include "Texture.h"

#include <array>
#include <memory>

namespace platform::gpu {

// One colour attachment on a texture: cleared to the colour when the pass begins, kept when it ends.
struct RenderPassDescriptor {
    using ClearColor = std::array<double, 4>;

    TexturePtr texture;
    ClearColor clearColor{0, 0, 0, 0};

    // Binds a framebuffer on the texture and clears it; the pass lasts while the framebuffer lives. None
    // without a texture; GpuError::framebufferIncomplete when the driver cannot draw into it.
    std::unique_ptr<Framebuffer> begin() const;
};

} // namespace platform::gpu
