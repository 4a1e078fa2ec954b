#pragma once

#include "platform/gpu/Texture.h"
#include "platform/media/VideoPicture.h"

#include <array>
#include <memory>
#include <vector>

namespace platform::gpu {
class Passes;
class ShaderLibrary;
} // namespace platform::gpu

// Turns decoded movie pictures into upright RGBA textures on the GPU. The planes of a 4:2:0 picture go
// through a pixel-unpack buffer into three r8 textures and one pass converts them (colour matrix, range and
// turn in the shader); other pictures are uploaded as they are. Textures come from a small pool: one still
// held elsewhere (by a renderer drawing it) is never written again, so a frame being drawn is never torn.
// One instance per GPU context; every call needs that context current.
class SVVideoTextureUploader {
public:
    explicit SVVideoTextureUploader(platform::gpu::ShaderLibrary &library);
    ~SVVideoTextureUploader();
    SVVideoTextureUploader(const SVVideoTextureUploader &) = delete;
    SVVideoTextureUploader &operator=(const SVVideoTextureUploader &) = delete;

    // The picture as an rgba8 texture of its upright size; none for a null picture. Throws GpuError when the
    // size is over the context's texture limit or the conversion cannot be compiled.
    platform::gpu::TexturePtr upload(const platform::media::VideoPicture &picture);

private:
    platform::gpu::TexturePtr freeTexture(QSize size);
    void uploadPlanes(const platform::media::VideoPicture &picture);

    platform::gpu::ShaderLibrary &library_;
    std::unique_ptr<platform::gpu::Passes> passes_;
    platform::gpu::BufferName unpackBuffer_;
    std::array<platform::gpu::TexturePtr, 3> planes_;
    std::vector<platform::gpu::TexturePtr> pool_;
};
