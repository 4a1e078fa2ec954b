#pragma once

#include "GlHandle.h"

#include <QByteArray>
#include <cstddef>

namespace platform::gpu {

// A GL buffer of a fixed byte size: vertices, a uniform block or a pixel transfer target.
class Buffer {
public:
    enum class Kind { vertex, uniform, pixelPack };

    // `data` may be null (contents undefined until written). Throws GpuError::invalidSize for size 0. A
    // uniform buffer is allocated in whole 16-byte steps, since uniform blocks are sized so (a 40-byte
    // record fills a 48-byte block); size() is the size asked for.
    Buffer(Kind kind, std::size_t size, const void *data = nullptr, GLenum usage = GL_STATIC_DRAW);

    GLuint id() const { return name_.get(); }
    Kind kind() const { return kind_; }
    std::size_t size() const { return size_; }
    GLenum target() const;

    // Writes `size` bytes at `offset`; GpuError::invalidSize when they do not fit.
    void write(std::size_t offset, const void *data, std::size_t size);
    // The whole contents, read back at once (blocking; tests and tools).
    QByteArray read() const;
    // Binds a uniform buffer to a uniform block binding point.
    void bindUniform(GLuint binding) const;

private:
    BufferName name_;
    Kind kind_;
    std::size_t size_;
};

} // namespace platform::gpu
