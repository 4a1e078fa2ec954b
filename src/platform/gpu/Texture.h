#pragma once

#include "GlHandle.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace platform::gpu {

// How a texture stores its texels. bgra8 is stored as rgba8; it differs only in the byte order of the
// pixels handed in and out (QImage's 32-bit formats), so shaders always read red, green, blue, alpha.
enum class PixelFormat { rgba8, bgra8, r8, rgba16f, rgba32f };

int bytesPerPixel(PixelFormat format);
// Whether the texels are floats as read back (rgba16f and rgba32f).
bool isFloatFormat(PixelFormat format);

// A 2D texture with a fixed format, size and number of mip levels. Row 0 is the top row of the image that
// was uploaded, so uploads and readbacks keep QImage's order; full-screen passes keep it too. Texels of
// the colour formats are premultiplied by alpha, as the stage blends them. Use only with a current context.
class Texture {
public:
    // Throws GpuError::invalidSize for a width or height below 1 or over the context's maximum texture
    // size, or a level count outside 1 ... fullMipLevelCount.
    static std::shared_ptr<Texture> create(PixelFormat format, int width, int height, int levelCount = 1);
    // The image converted to premultiplied RGBA (or to grey for r8) and uploaded into level 0; with
    // `mipmaps` the texture gets its full chain of levels, filled by the driver's box filter.
    static std::shared_ptr<Texture> fromImage(const QImage &image, PixelFormat format = PixelFormat::rgba8,
                                              bool mipmaps = false);
    // floor(log2(max(width, height))) + 1.
    static int fullMipLevelCount(int width, int height);

    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;

    GLuint id() const { return name_.get(); }
    PixelFormat format() const { return format_; }
    int width(int level = 0) const;
    int height(int level = 0) const;
    int levelCount() const { return levelCount_; }
    const QString &label() const { return label_; }
    void setLabel(const QString &label) { label_ = label; }

    // Replaces one level with the image, converted to this texture's format; the image must have that
    // level's size (GpuError::invalidSize otherwise).
    void upload(const QImage &image, int level = 0);
    // Replaces one level with tightly packed pixels of this format (floats for the float formats).
    void upload(const void *pixels, int level = 0);
    // Fills every level from 1 on with the driver's box filter.
    void generateBoxMipmaps();

    // Reads one level back at once (blocking; tests and tools). Colour formats come back as
    // Format_RGBA8888_Premultiplied, r8 as Format_Grayscale8, float formats as Format_RGBA32FPx4_Premultiplied.
    QImage readImage(int level = 0) const;
    // The level's texels as floats, four per texel (r8 repeats nothing: one per texel).
    std::vector<float> readFloats(int level = 0) const;

private:
    Texture(PixelFormat format, int width, int height, int levelCount);

    TextureName name_;
    PixelFormat format_;
    int width_;
    int height_;
    int levelCount_;
    QString label_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace platform::gpu
