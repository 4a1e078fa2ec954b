#include "Buffer.h"

#include "GpuError.h"

namespace platform::gpu {

Buffer::Buffer(Kind kind, std::size_t size, const void *data, GLenum usage) : kind_(kind), size_(size)
{
    if (size == 0)
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a buffer of 0 bytes"));
    GLuint name = 0;
    glGenBuffers(1, &name);
    name_ = BufferName(name);
    const std::size_t allocated = kind == Kind::uniform ? (size + 15) / 16 * 16 : size;
    glBindBuffer(target(), name);
    glBufferData(target(), static_cast<GLsizeiptr>(allocated), allocated == size ? data : nullptr, usage);
    if (allocated != size && data)
        glBufferSubData(target(), 0, static_cast<GLsizeiptr>(size), data);
    glBindBuffer(target(), 0);
}

GLenum Buffer::target() const
{
    switch (kind_) {
    case Kind::vertex:
        return GL_ARRAY_BUFFER;
    case Kind::uniform:
        return GL_UNIFORM_BUFFER;
    case Kind::pixelPack:
        return GL_PIXEL_PACK_BUFFER;
    }
    return GL_ARRAY_BUFFER;
}

void Buffer::write(std::size_t offset, const void *data, std::size_t size)
{
    if (offset > size_ || size > size_ - offset)
        throw GpuError(GpuError::Code::invalidSize,
                       QStringLiteral("%1 bytes at %2 into a buffer of %3").arg(size).arg(offset).arg(size_));
    glBindBuffer(target(), id());
    glBufferSubData(target(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    glBindBuffer(target(), 0);
}

QByteArray Buffer::read() const
{
    QByteArray bytes(static_cast<qsizetype>(size_), Qt::Uninitialized);
    glBindBuffer(target(), id());
    glGetBufferSubData(target(), 0, static_cast<GLsizeiptr>(size_), bytes.data());
    glBindBuffer(target(), 0);
    return bytes;
}

void Buffer::bindUniform(GLuint binding) const
{
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, id());
}

} // namespace platform::gpu
