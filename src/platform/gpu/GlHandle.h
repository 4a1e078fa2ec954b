#pragma once

#include "Context.h"

#include <epoxy/gl.h>

#include <utility>

namespace platform::gpu {

// One GL object name with the call that deletes it: movable, not copyable, deleted with its owner. The
// context that made it (or one sharing with it) must be current when the owner dies; with no context
// current at all the name is left to die with its context rather than calling GL without one.
template <void (*Delete)(GLuint)> class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint name) : name_(name) {}
    GlHandle(GlHandle &&other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlHandle &operator=(GlHandle &&other) noexcept
    {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle &) = delete;
    GlHandle &operator=(const GlHandle &) = delete;
    ~GlHandle() { reset(); }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset()
    {
        if (name_ && hasCurrentContext())
            Delete(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

namespace detail {
inline void deleteTexture(GLuint name)
{
    glDeleteTextures(1, &name);
}
inline void deleteBuffer(GLuint name)
{
    glDeleteBuffers(1, &name);
}
inline void deleteFramebuffer(GLuint name)
{
    glDeleteFramebuffers(1, &name);
}
inline void deleteVertexArray(GLuint name)
{
    glDeleteVertexArrays(1, &name);
}
inline void deleteSampler(GLuint name)
{
    glDeleteSamplers(1, &name);
}
inline void deleteShader(GLuint name)
{
    glDeleteShader(name);
}
inline void deleteProgram(GLuint name)
{
    glDeleteProgram(name);
}
} // namespace detail

using TextureName = GlHandle<detail::deleteTexture>;
using BufferName = GlHandle<detail::deleteBuffer>;
using FramebufferName = GlHandle<detail::deleteFramebuffer>;
using VertexArrayName = GlHandle<detail::deleteVertexArray>;
using SamplerName = GlHandle<detail::deleteSampler>;
using ShaderName = GlHandle<detail::deleteShader>;
using ProgramName = GlHandle<detail::deleteProgram>;

} // namespace platform::gpu
