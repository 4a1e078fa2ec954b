#pragma once

#include "Framebuffer.h"
#include "Texture.h"

#include <array>
#include <memory>

namespace platform::gpu {

// One colour attachment on a texture: cleared to the colour as the pass begins (RenderCommandEncoder: before
// its first draw, unless what is drawn afterwards covers all of it), kept when it ends.
struct RenderPassDescriptor {
    using ClearColor = std::array<double, 4>;

    // Where clip y = +1 lands. lowerLeft is GL's own: the top of the clip space goes into the texture's
    // last row. upperLeft puts it into row 0, the top row as uploads and readbacks count rows, with the
    // facing of polygons kept (GL's clip control).
    enum class Origin { lowerLeft, upperLeft };

    TexturePtr texture;
    ClearColor clearColor{0, 0, 0, 0};
    Origin origin = Origin::lowerLeft;

    // Binds a framebuffer on the texture and clears it; the pass lasts while the framebuffer lives. None
    // without a texture; GpuError::framebufferIncomplete when the driver cannot draw into it.
    std::unique_ptr<Framebuffer> begin() const;
    // The same without the clear, for a pass that clears when it must.
    std::unique_ptr<Framebuffer> attach() const;
};

} // namespace platform::gpu
