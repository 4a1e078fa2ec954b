/*
 * Opens a render pass by putting a framebuffer over mip level 0 of the texture; begin() is
 * attach() plus the clear, and yields null without a texture.
 */
#include "RenderPassDescriptor.h"

namespace platform::gpu {

std::unique_ptr<Framebuffer> RenderPassDescriptor::begin() const
{
    auto framebuffer = attach();
    if (framebuffer)
        framebuffer->clear(float(clearColor[0]), float(clearColor[1]), float(clearColor[2]), float(clearColor[3]));
    return framebuffer;
}

std::unique_ptr<Framebuffer> RenderPassDescriptor::attach() const
{
    return texture ? std::make_unique<Framebuffer>(*texture, 0) : nullptr;
}

} // namespace platform::gpu
