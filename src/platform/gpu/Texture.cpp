/*
 * Creates 2D textures with a fixed number of mip levels and moves pixels between them and images
 * or plain memory. create() checks the size and level count before the constructor reserves
 * storage; fromImage() builds on it, uploading level 0 and filling the smaller levels from there.
 * One format table decides how the GPU stores a pixel and how it looks in client memory, and
 * uploads and image readbacks both follow it. Pixels are read back through a temporary
 * framebuffer. Texture binding and pixel store settings are put back after use, and all of this
 * needs a current context.
 */
#include "Texture.h"

#include "Framebuffer.h"
#include "GpuError.h"

#include <algorithm>
#include <bit>

namespace platform::gpu {

namespace {

// Storage and client layouts can differ: rgba16f keeps half floats on the GPU but is exchanged as
// 32-bit floats, 16 bytes a pixel instead of 8.
struct FormatInfo {
    GLenum internalFormat;
    GLenum clientFormat;
    GLenum clientType;
    int clientBytesPerPixel;
    QImage::Format imageFormat;
};

FormatInfo info(PixelFormat format)
{
    switch (format) {
    case PixelFormat::rgba8:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, QImage::Format_RGBA8888_Premultiplied};
    case PixelFormat::bgra8:
        // QImage's 32-bit ARGB is B, G, R, A in memory on the little-endian machines we run on.
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, QImage::Format_ARGB32_Premultiplied};
    case PixelFormat::r8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, QImage::Format_Grayscale8};
    case PixelFormat::rgba16f:
        return {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16, QImage::Format_RGBA32FPx4_Premultiplied};
    case PixelFormat::rgba32f:
        return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, QImage::Format_RGBA32FPx4_Premultiplied};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, QImage::Format_RGBA8888_Premultiplied};
}

// Restores the texture binding of unit 0 that a call changed.
class BoundTexture {
public:
    // The query and the bind both act on whichever texture unit is active, so the active unit must
    // not change while this object lives.
    explicit BoundTexture(GLuint texture)
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    ~BoundTexture() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }

private:
    GLint previous_ = 0;
};

} // namespace

// Size of a pixel as stored in the texture, not in client memory; for rgba16f the two differ.
int bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::r8:
        return 1;
    case PixelFormat::rgba16f:
        return 8;
    case PixelFormat::rgba32f:
        return 16;
    case PixelFormat::rgba8:
    case PixelFormat::bgra8:
        return 4;
    }
    return 4;
}

bool isFloatFormat(PixelFormat format)
{
    return format == PixelFormat::rgba16f || format == PixelFormat::rgba32f;
}

int Texture::fullMipLevelCount(int width, int height)
{
    const int largest = std::max({width, height, 1});
    // The bit width counts the halvings down to 1 plus the full size: 300 needs 9 bits and gives
    // the levels 300, 150, 75, 37, 18, 9, 4, 2, 1.
    return std::bit_width(static_cast<unsigned>(largest));
}

std::shared_ptr<Texture> Texture::create(PixelFormat format, int width, int height, int levelCount)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize)
        throw GpuError(GpuError::Code::invalidSize,
                       QStringLiteral("texture size %1 x %2 outside 1 ... %3").arg(width).arg(height).arg(maxSize));
    if (levelCount < 1 || levelCount > fullMipLevelCount(width, height))
        throw GpuError(GpuError::Code::invalidSize,
                       QStringLiteral("%1 mip levels for a %2 x %3 texture").arg(levelCount).arg(width).arg(height));
    return std::shared_ptr<Texture>(new Texture(format, width, height, levelCount));
}

Texture::Texture(PixelFormat format, int width, int height, int levelCount)
    : format_(format), width_(width), height_(height), levelCount_(levelCount)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    name_ = TextureName(name);
    const FormatInfo f = info(format);
    BoundTexture bound(name);
    // A null pointer reserves storage without filling it, so each level's contents are undefined
    // until something is uploaded or drawn.
    for (int level = 0; level < levelCount; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(f.internalFormat), this->width(level),
                     this->height(level), 0, f.clientFormat, f.clientType, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far higher than the levels made here; without this limit a
    // shorter chain would count as incomplete when sampled with a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levelCount > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum error = glGetError();
    if (error == GL_OUT_OF_MEMORY)
        throw GpuError(GpuError::Code::invalidSize,
                       QStringLiteral("out of GPU memory for a %1 x %2 texture").arg(width).arg(height));
}

int Texture::width(int level) const
{
    // The shorter side reaches 0 before the longer one and is held at 1: a 300 x 2 texture has
    // height 1 at level 1, and still 1 at level 2, where the shift gives 0.
    return std::max(1, width_ >> level);
}

int Texture::height(int level) const
{
    return std::max(1, height_ >> level);
}

std::shared_ptr<Texture> Texture::fromImage(const QImage &image, PixelFormat format, bool mipmaps)
{
    if (image.isNull())
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("an empty image has no texture"));
    const int levels = mipmaps ? fullMipLevelCount(image.width(), image.height()) : 1;
    auto texture = create(format, image.width(), image.height(), levels);
    texture->upload(image, 0);
    if (mipmaps)
        texture->generateBoxMipmaps();
    return texture;
}

void Texture::upload(const QImage &image, int level)
{
    // The level is tested first, so width() and height() never shift by a negative or oversized
    // amount. The image must match the level exactly, as nothing is scaled; a null image has width
    // 0 and fails here too.
    if (level < 0 || level >= levelCount_ || image.width() != width(level) || image.height() != height(level))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a %1 x %2 image for level %3 of a %4 x %5 texture")
                                                        .arg(image.width())
                                                        .arg(image.height())
                                                        .arg(level)
                                                        .arg(width_)
                                                        .arg(height_));
    const FormatInfo f = info(format_);
    // Converting to the table's format also premultiplies the colours of an image with straight
    // alpha.
    const QImage converted = image.format() == f.imageFormat ? image : image.convertToFormat(f.imageFormat);
    BoundTexture bound(id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // QImage may pad its rows, so GL is told the real row length in pixels: an r8 image 5 pixels
    // wide usually has 8 bytes a line, and GL then skips 3 after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(converted.bytesPerLine() / f.clientBytesPerPixel));
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width(level), height(level), f.clientFormat, f.clientType,
                    converted.constBits());
    // These settings belong to the context, and the upload from plain memory counts on a row
    // length of 0, meaning tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The memory must hold the whole level in the format's client layout, rows without padding; its
// size cannot be checked here. For rgba16f that means four 32-bit floats a pixel.
void Texture::upload(const void *pixels, int level)
{
    if (level < 0 || level >= levelCount_)
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("no level %1").arg(level));
    const FormatInfo f = info(format_);
    BoundTexture bound(id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width(level), height(level), f.clientFormat, f.clientType, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void Texture::generateBoxMipmaps()
{
    if (levelCount_ < 2)
        return;
    // Levels 1 up to the maximum level set in the constructor are overwritten from level 0, so
    // this has to run again after level 0 changes.
    BoundTexture bound(id());
    glGenerateMipmap(GL_TEXTURE_2D);
}

QImage Texture::readImage(int level) const
{
    const FormatInfo f = info(format_);
    QImage::Format imageFormat = f.imageFormat;
    GLenum clientFormat = f.clientFormat;
    // The channels are requested in RGBA order with a matching image format, so the colours agree
    // with what was uploaded although the byte order differs.
    if (format_ == PixelFormat::bgra8) {
        imageFormat = QImage::Format_RGBA8888_Premultiplied;
        clientFormat = GL_RGBA;
    }
    QImage image(width(level), height(level), imageFormat);
    const int clientBytes = isFloatFormat(format_) ? 16 : (format_ == PixelFormat::r8 ? 1 : 4);
    const Framebuffer framebuffer(*this, level);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine() / clientBytes));
    glReadPixels(0, 0, image.width(), image.height(), clientFormat, f.clientType, image.bits());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

std::vector<float> Texture::readFloats(int level) const
{
    const int channels = format_ == PixelFormat::r8 ? 1 : 4;
    // The cast comes first so that the product is computed in size_t; 32768 x 16384 x 4 would
    // already overflow an int.
    std::vector<float> values(static_cast<std::size_t>(width(level)) * height(level) * channels);
    const Framebuffer framebuffer(*this, level);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are packed without gaps, as the pack row length is at its default of 0. Values from the
    // 8-bit formats arrive scaled to 0 ... 1, so a stored 255 reads as 1.0.
    glReadPixels(0, 0, width(level), height(level), channels == 1 ? GL_RED : GL_RGBA, GL_FLOAT, values.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return values;
}

} // namespace platform::gpu
