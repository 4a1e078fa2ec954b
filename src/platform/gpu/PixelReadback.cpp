/*
 * Copies texture pixels into client memory, either at once through read() or in two steps through
 * a ticket. In the two-step path queue() records the copy into a pixel-pack buffer and places a
 * fence; finish() waits on that fence, maps the buffer and frees the slot for another read.
 * startYuv420() first draws the frame into a single-channel texture and then queues that texture
 * like any other. Both paths take their pixel size from layout(), so the bytes GL writes and the
 * size of the result agree.
 */
#include "PixelReadback.h"

#include "Framebuffer.h"
#include "GpuError.h"
#include "Passes.h"

#include <cmath>
#include <cstring>

namespace platform::gpu {

namespace {

struct ClientLayout {
    GLenum format;
    GLenum type;
    int bytes;
    QImage::Format image;
};

// Gives the GL transfer format, the bytes per pixel and the matching QImage format. Half-float
// textures are read as full floats, so rgba16f takes 4 * 4 = 16 bytes a pixel in client memory.
ClientLayout layout(PixelFormat format)
{
    switch (format) {
    case PixelFormat::bgra8:
        return {GL_BGRA, GL_UNSIGNED_BYTE, 4, QImage::Format_ARGB32_Premultiplied};
    case PixelFormat::r8:
        return {GL_RED, GL_UNSIGNED_BYTE, 1, QImage::Format_Grayscale8};
    case PixelFormat::rgba16f:
    case PixelFormat::rgba32f:
        return {GL_RGBA, GL_FLOAT, 16, QImage::Format_RGBA32FPx4_Premultiplied};
    case PixelFormat::rgba8:
        break;
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE, 4, QImage::Format_RGBA8888_Premultiplied};
}

} // namespace

QImage PixelReadback::Pixels::image() const
{
    const ClientLayout l = layout(format);
    // The view only borrows the bytes, so the deep copy is what lets the image outlive this
    // object. The row length is passed because rows are packed: a grey image 6 pixels wide has
    // 6-byte rows, where QImage would otherwise assume 8.
    QImage view(reinterpret_cast<const uchar *>(bytes.constData()), width, height, width * l.bytes, l.image);
    return view.copy();
}

PixelReadback::PixelReadback() = default;

PixelReadback::~PixelReadback()
{
    for (Slot &slot : slots_) {
        if (slot.fence)
            glDeleteSync(slot.fence);
    }
}

PixelReadback::Ticket PixelReadback::start(const Texture &texture, int level)
{
    return queue(texture, level);
}

// Samples the kernel at -1.75, -1.25, -0.75, -0.25 and their mirror images. The raw values add up
// to 2, and dividing by the sum gives about -0.014, -0.042, 0.120 and 0.436 for the first four
// rows, so flat chroma keeps its value.
std::array<float, 8> PixelReadback::Yuv420::rowWeights()
{
    // Halving the height, the kernel reaches two output rows each way: a row at d rows from the pair's
    // centre is weighed at d / 2.
    const auto bicubic = [](double x) {
        constexpr double c = 0.6;
        x = std::abs(x);
        if (x < 1)
            return ((12 - 6 * c) * x * x * x + (-18 + 6 * c) * x * x + 6) / 6;
        if (x < 2)
            return (-6 * c * x * x * x + 30 * c * x * x - 48 * c * x + 24 * c) / 6;
        return 0.0;
    };
    std::array<double, 8> raw{};
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        raw[std::size_t(i)] = bicubic((i - 3.5) / 2.0);
        sum += raw[std::size_t(i)];
    }
    std::array<float, 8> weights{};
    for (int i = 0; i < 8; ++i)
        weights[std::size_t(i)] = float(raw[std::size_t(i)] / sum);
    return weights;
}

PixelReadback::Ticket PixelReadback::startYuv420(const Texture &texture, ShaderLibrary &library)
{
    return startYuv420(texture, library, Yuv420{});
}

PixelReadback::Ticket PixelReadback::startYuv420(const Texture &texture, ShaderLibrary &library,
                                                 const Yuv420 &conversion)
{
    const int width = texture.width();
    const int height = texture.height();
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
        throw GpuError(GpuError::Code::invalidSize,
                       QStringLiteral("4:2:0 planes need an even frame size, not %1 x %2").arg(width).arg(height));
    if (!passes_ || passesLibrary_ != &library) {
        passes_ = std::make_unique<Passes>(library);
        passesLibrary_ = &library;
    }
    // One texture holds both parts: a 1920 x 1080 frame gets 1920 x 1620, with luma in rows 0 to
    // 1079 and chroma in the 540 rows after them. It is reused even with an earlier readback in
    // flight, since GL performs that copy before the new draw.
    if (!planes_ || planes_->width() != width || planes_->height() != height + height / 2)
        planes_ = Texture::create(PixelFormat::r8, width, height + height / 2);
    const double kr = conversion.redWeight;
    const double kb = conversion.blueWeight;
    const double kg = 1 - kr - kb;
    // Chroma is (B - Y) / (2 (1 - kb)) and (R - Y) / (2 (1 - kr)), scaled from 255 to 224 steps.
    const double blue = 224.0 / 255.0 / (2 * (1 - kb));
    const double red = 224.0 / 255.0 / (2 * (1 - kr));
    const std::array<float, 8> weights = Yuv420::rowWeights();
    glActiveTexture(GL_TEXTURE0);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glEnable(GL_SCISSOR_TEST);
    for (const bool luma : {true, false}) {
        const ProgramPtr program =
            library.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passRgbToYuv420"),
                            luma ? QStringList{QStringLiteral("LUMA")} : QStringList{});
        program->use();
        program->bindSampler("source", 0);
        if (luma) {
            glUniform3f(program->uniformLocation("lumaWeights"), float(kr), float(kg), float(kb));
            glUniform2f(program->uniformLocation("lumaRange"), float(219.0 / 255.0), 16.0f);
            // Both passes draw full-screen into the same texture; the scissor box keeps this one
            // off the chroma rows.
            glScissor(0, 0, width, height);
        } else {
            // Each set of chroma weights sums to 0, so grey gives no chroma. The channel's own
            // weight, here (1 - kb) * blue, comes to 112 / 255, half of the 224-step range.
            glUniform3f(program->uniformLocation("blueChroma"), float(-kr * blue), float(-kg * blue),
                        float((1 - kb) * blue));
            glUniform3f(program->uniformLocation("redChroma"), float((1 - kr) * red), float(-kg * red),
                        float(-kb * red));
            glUniform1fv(program->uniformLocation("rowWeights"), 8, weights.data());
            glScissor(0, height, width, height / 2);
        }
        passes_->drawFullScreen(*program, *planes_, 0);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return queue(*planes_, 0);
}

void PixelReadback::readPixels(const Texture &texture, int level, void *destination)
{
    const ClientLayout l = layout(texture.format());
    const Framebuffer framebuffer(texture, level);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    // Rows must be packed without padding, as the sizes computed by the callers assume; GL's
    // default alignment of 4 is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.width(level), texture.height(level), l.format, l.type, destination);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
}

PixelReadback::Pixels PixelReadback::read(const Texture &texture, int level, QByteArray reuse)
{
    Pixels pixels;
    pixels.width = texture.width(level);
    pixels.height = texture.height(level);
    pixels.format = texture.format();
    // The first factor is widened before multiplying: 16384 x 16384 at 16 bytes is 2^32, more than
    // an int holds.
    const auto size = static_cast<qsizetype>(pixels.width) * pixels.height * layout(pixels.format).bytes;
    // The array is written in place only when this is its sole owner, so a caller has to move it
    // in; a copy would still share the data and lead to a new allocation.
    if (reuse.size() != size || !reuse.isDetached())
        reuse = QByteArray(size, Qt::Uninitialized);
    GLint pack = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    // With a pack buffer bound, GL would take the destination pointer for an offset into that
    // buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readPixels(texture, level, reuse.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack));
    pixels.bytes = std::move(reuse);
    return pixels;
}

PixelReadback::Ticket PixelReadback::queue(const Texture &texture, int level)
{
    const ClientLayout l = layout(texture.format());
    const int width = texture.width(level);
    const int height = texture.height(level);
    const std::size_t size = static_cast<std::size_t>(width) * height * l.bytes;
    Slot *slot = nullptr;
    for (Slot &candidate : slots_) {
        // Ticket 0 marks a free slot, which is why next_ starts at 1. The buffer may be larger
        // than needed, as finish() maps just the bytes of its own image.
        if (candidate.ticket == 0 && candidate.buffer->size() >= size) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        slots_.push_back({std::make_unique<Buffer>(Buffer::Kind::pixelPack, size, nullptr, GL_STREAM_READ)});
        slot = &slots_.back();
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot->buffer->id());
    // The null pointer means offset 0 in the bound pack buffer.
    readPixels(texture, level, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a flush the fence might never reach the GPU, and finish() would wait for ever.
    glFlush();
    slot->ticket = next_++;
    slot->width = width;
    slot->height = height;
    slot->format = texture.format();
    return slot->ticket;
}

const PixelReadback::Slot *PixelReadback::find(Ticket ticket) const
{
    for (const Slot &slot : slots_) {
        if (ticket != 0 && slot.ticket == ticket)
            return &slot;
    }
    return nullptr;
}

// An unknown or spent ticket also gives false, so a loop that polls one would not end.
bool PixelReadback::isReady(Ticket ticket) const
{
    const Slot *slot = find(ticket);
    if (!slot)
        return false;
    GLint status = GL_UNSIGNALED;
    glGetSynciv(slot->fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

PixelReadback::Pixels PixelReadback::finish(Ticket ticket)
{
    return finish(ticket, QByteArray());
}

PixelReadback::Pixels PixelReadback::finish(Ticket ticket, QByteArray reuse)
{
    Slot *slot = const_cast<Slot *>(find(ticket));
    if (!slot)
        throw GpuError(GpuError::Code::readbackFailed, QStringLiteral("no readback %1 in flight").arg(ticket));
    const GLenum waited = glClientWaitSync(slot->fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    // The fence and ticket are cleared before the result is checked, so the slot is free again
    // even when the wait or the mapping fails.
    glDeleteSync(slot->fence);
    slot->fence = nullptr;
    slot->ticket = 0;
    if (waited == GL_WAIT_FAILED)
        throw GpuError(GpuError::Code::readbackFailed, QStringLiteral("waiting for readback %1 failed").arg(ticket));
    Pixels pixels;
    pixels.width = slot->width;
    pixels.height = slot->height;
    pixels.format = slot->format;
    const auto size = static_cast<qsizetype>(pixels.width) * pixels.height * layout(pixels.format).bytes;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot->buffer->id());
    const void *mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
    if (mapped) {
        if (reuse.size() == size && reuse.isDetached()) {
            std::memcpy(reuse.data(), mapped, std::size_t(size));
            pixels.bytes = std::move(reuse);
        } else {
            pixels.bytes = QByteArray(static_cast<const char *>(mapped), size);
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    // Unbound before the check below, so that a failed mapping does not leave the buffer bound.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!mapped)
        throw GpuError(GpuError::Code::readbackFailed, QStringLiteral("readback %1 cannot be mapped").arg(ticket));
    return pixels;
}

int PixelReadback::inFlight() const
{
    int count = 0;
    for (const Slot &slot : slots_)
        count += slot.ticket != 0 ? 1 : 0;
    return count;
}

} // namespace platform::gpu
