#include "RenderPassDescriptor.h"

namespace platform::gpu {

std::unique_ptr<Framebuffer> RenderPassDescriptor::begin() const
{
    if (!texture)
        return nullptr;
    auto framebuffer = std::make_unique<Framebuffer>(*texture, 0);
    framebuffer->clear(float(clearColor[0]), float(clearColor[1]), float(clearColor[2]), float(clearColor[3]));
    return framebuffer;
}

} // namespace platform::gpu
