#pragma once

#include "platform/gpu/Texture.h"
#include "platform/media/VideoPicture.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace platform::gpu {
class Passes;
class ShaderLibrary;
} // namespace platform::gpu

// Turns decoded movie pictures into upright RGBA textures on the GPU. The planes of a 4:2:0 picture go
// through a pixel-unpack buffer into three r8 textures and one pass converts them (colour matrix, range and
// turn in the shader); other pictures are uploaded as they are. A program that converts the planes as it
// draws takes them without the pass (uploadPlanes()). Textures come from small pools: one still held
// elsewhere (by a renderer drawing it) is never written again, so a frame being drawn is never torn.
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

    // A 4:2:0 picture's planes as r8 textures (luma, blue chroma, red chroma), with the defines that make a
    // program convert them as passYuvToRgb does (commonYuv.glsl: "QUARTER_TURNS=", "COLOUR_MATRIX=",
    // "FULL_RANGE=").
    struct Planes {
        std::array<platform::gpu::TexturePtr, 3> textures;
        QStringList defines;
        // The turn, matrix and range the defines were made for; -1 before the first picture.
        int form = -1;
    };
    // The picture's planes in a set nobody else holds; none for a picture of another layout. Throws
    // GpuError as upload() does.
    std::shared_ptr<const Planes> uploadPlanes(const platform::media::VideoPicture &picture);
    // The conversion's defines for the picture.
    static QStringList conversionDefines(const platform::media::VideoPicture &picture);

private:
    platform::gpu::TexturePtr freeTexture(QSize size);
    // The picture's planes into `planes`, each remade where it has another size.
    void writePlanes(const platform::media::VideoPicture &picture, std::array<platform::gpu::TexturePtr, 3> &planes);

    platform::gpu::ShaderLibrary &library_;
    std::unique_ptr<platform::gpu::Passes> passes_;
    platform::gpu::BufferName unpackBuffer_;
    std::array<platform::gpu::TexturePtr, 3> planes_;
    std::vector<platform::gpu::TexturePtr> pool_;
    std::vector<std::shared_ptr<Planes>> planesPool_;
};
