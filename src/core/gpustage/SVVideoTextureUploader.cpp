/*
 * Streams decoded movie pictures into GPU textures by two routes that share writePlanes().
 * upload() ends with one finished rgba8 texture, made by a conversion pass or, for an RGBA
 * picture, by a direct upload. uploadPlanes() stops at the three planes and hands out the shader
 * defines for converting them. Both take their results from small pools in which a use count of 1
 * marks an entry as free, so callers must keep the returned pointer for as long as they draw from
 * it.
 */
#include "SVVideoTextureUploader.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/ShaderLibrary.h"

#include <cstring>

namespace {

// Enough for the frame drawn, the one just made and one in flight; a pool grown past it by textures that
// are held for long is trimmed back.
constexpr std::size_t poolLimit = 4;

// The number goes into the COLOUR_MATRIX define and into the form number of uploadPlanes(). It
// must stay below 4 there, or it would run into the place of the turns.
int matrixIndex(platform::media::VideoPicture::Matrix matrix)
{
    switch (matrix) {
    case platform::media::VideoPicture::Matrix::bt709:
        return 1;
    case platform::media::VideoPicture::Matrix::bt2020:
        return 2;
    case platform::media::VideoPicture::Matrix::bt601:
        break;
    }
    return 0;
}

} // namespace

SVVideoTextureUploader::SVVideoTextureUploader(platform::gpu::ShaderLibrary &library)
    : library_(library), passes_(std::make_unique<platform::gpu::Passes>(library))
{
}

SVVideoTextureUploader::~SVVideoTextureUploader() = default;

// Dropping the returned pointer is what gives the texture back. A reused texture still holds an
// earlier picture, so the caller has to overwrite all of it.
platform::gpu::TexturePtr SVVideoTextureUploader::freeTexture(QSize size)
{
    // After a change of picture size the free textures of the old size go at once, while those
    // still held are looked at again on the next call.
    for (auto it = pool_.begin(); it != pool_.end();) {
        if (it->use_count() == 1 && ((*it)->width() != size.width() || (*it)->height() != size.height()))
            it = pool_.erase(it);
        else
            ++it;
    }
    // The loop above left no free texture of another size, so the use count is the only test
    // needed here.
    for (const platform::gpu::TexturePtr &texture : pool_) {
        if (texture.use_count() == 1)
            return texture;
    }
    if (pool_.size() >= poolLimit) {
        // Every pooled texture is held elsewhere: let the pool forget the oldest, its holder keeps it.
        pool_.erase(pool_.begin());
    }
    // New textures go to the end, which keeps the oldest at the front for the eviction above.
    pool_.push_back(platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba8, size.width(), size.height()));
    return pool_.back();
}

void SVVideoTextureUploader::writePlanes(const platform::media::VideoPicture &picture,
                                         std::array<platform::gpu::TexturePtr, 3> &planes)
{
    using platform::media::VideoPicture;
    const QSize coded = picture.codedSize();
    // The planes lie one after another with their row padding. Strides of 1920, 960 and 960 with
    // heights of 1080, 540 and 540 give the offsets 0, 2073600 and 2592000 and a total of 3110400
    // bytes.
    std::array<std::size_t, 3> offsets{};
    std::size_t total = 0;
    for (int i = 0; i < 3; ++i) {
        offsets[std::size_t(i)] = total;
        total += std::size_t(picture.stride(i)) * std::size_t(VideoPicture::planeSize(coded, i).height());
    }
    if (!unpackBuffer_) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        unpackBuffer_ = platform::gpu::BufferName(name);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer_.get());
    // A fresh store each frame, so the driver need not wait for the previous upload to be read.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(total), nullptr, GL_STREAM_DRAW);
    void *mapped =
        glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, GLsizeiptr(total), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    // The buffer is unbound before the throw, since a later upload from client memory would
    // otherwise have its pointer taken as an offset into it.
    if (!mapped) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        throw platform::gpu::GpuError(platform::gpu::GpuError::Code::readbackFailed,
                                      QStringLiteral("The movie picture's upload buffer cannot be mapped"));
    }
    for (int i = 0; i < 3; ++i)
        std::memcpy(static_cast<char *>(mapped) + offsets[std::size_t(i)], picture.plane(i),
                    std::size_t(picture.stride(i)) * std::size_t(VideoPicture::planeSize(coded, i).height()));
    // GL may not read from the buffer while it is mapped, so this comes before the texture
    // uploads.
    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);

    // With the default alignment of 4 a row of 962 bytes would be read as 964, and each further
    // row would be skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        const QSize size = VideoPicture::planeSize(coded, i);
        platform::gpu::TexturePtr &plane = planes[std::size_t(i)];
        if (!plane || plane->width() != size.width() || plane->height() != size.height())
            plane = platform::gpu::Texture::create(platform::gpu::PixelFormat::r8, size.width(), size.height());
        glBindTexture(GL_TEXTURE_2D, plane->id());
        // The row length counts pixels, which equals the stride in bytes because an r8 pixel is
        // one byte; this skips the padding. With the unpack buffer bound, the last argument of the
        // upload is an offset and not an address.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.stride(i));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_RED, GL_UNSIGNED_BYTE,
                        reinterpret_cast<const void *>(offsets[std::size_t(i)]));
    }
    // These settings belong to the context, so they go back to GL's defaults for whatever uploads
    // next.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

platform::gpu::TexturePtr SVVideoTextureUploader::upload(const platform::media::VideoPicture &picture)
{
    using Layout = platform::media::VideoPicture::Layout;
    if (picture.isNull())
        return nullptr;
    if (picture.layout() == Layout::rgba) {
        platform::gpu::TexturePtr texture = freeTexture(picture.size());
        texture->upload(picture.image());
        return texture;
    }
    // planes_ never leaves this object, so it can be overwritten for each picture without a pool.
    writePlanes(picture, planes_);
    const platform::gpu::ProgramPtr program = library_.program(
        QStringLiteral("vertexFullScreen"), QStringLiteral("passYuvToRgb"), conversionDefines(picture));
    program->use();
    const char *samplers[] = {"lumaPlane", "blueChromaPlane", "redChromaPlane"};
    // Plane i sits on texture unit i, so the sampler names must stay in the order luma, blue
    // chroma, red chroma.
    for (int i = 0; i < 3; ++i) {
        program->bindSampler(samplers[i], i);
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, planes_[std::size_t(i)]->id());
    }
    glUniform2i(program->uniformLocation("codedSize"), picture.codedSize().width(), picture.codedSize().height());
    platform::gpu::TexturePtr texture = freeTexture(picture.size());
    passes_->drawFullScreen(*program, *texture, 0);
    // Counting down leaves unit 0 active at the end.
    for (int i = 2; i >= 0; --i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return texture;
}

QStringList SVVideoTextureUploader::conversionDefines(const platform::media::VideoPicture &picture)
{
    return {QStringLiteral("QUARTER_TURNS=%1").arg(picture.quarterTurns()),
            QStringLiteral("COLOUR_MATRIX=%1").arg(matrixIndex(picture.matrix())),
            QStringLiteral("FULL_RANGE=%1").arg(picture.fullRange() ? 1 : 0)};
}

std::shared_ptr<const SVVideoTextureUploader::Planes>
SVVideoTextureUploader::uploadPlanes(const platform::media::VideoPicture &picture)
{
    if (picture.layout() != platform::media::VideoPicture::Layout::yuv420)
        return nullptr;
    // The frame drawn holds its set, and the encoder of its pass may still: the next frame takes another.
    std::shared_ptr<Planes> free;
    // The loop goes by reference, as a copied pointer would raise the count and no set would look
    // free.
    for (const std::shared_ptr<Planes> &set : planesPool_) {
        if (set.use_count() == 1) {
            free = set;
            break;
        }
    }
    if (!free) {
        if (planesPool_.size() >= poolLimit)
            planesPool_.erase(planesPool_.begin());
        free = planesPool_.emplace_back(std::make_shared<Planes>());
    }
    writePlanes(picture, free->textures);
    // A movie's pictures keep their form: the defines are made again only when it changes.
    const int form = picture.quarterTurns() * 8 + matrixIndex(picture.matrix()) * 2 + (picture.fullRange() ? 1 : 0);
    // The matrix and range parts add up to at most 2 * 2 + 1 = 5, below the 8 of one turn, so
    // different forms get different numbers: one turn, bt709 and full range give 8 + 2 + 1 = 11.
    if (free->form != form) {
        free->form = form;
        free->defines = conversionDefines(picture);
    }
    return free;
}
