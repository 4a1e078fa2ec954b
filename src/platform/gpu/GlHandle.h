#pragma once

#include "Context.h"

#include <epoxy/gl.h>

#include <utility>

namespace platform::gpu {

// One GL object name with the call that deletes it: movable, not copyable, deleted with its owner. The
// context that made it (or one sharing with it) must be current when the owner dies. A name of an object
// that share groups share (`Shared`: not a framebuffer or a vertex array), made in the device's share group,
// is handed to the group for deletion (detail::deleteInDeviceShareGroup) when its owner dies where none is
// (a picture's texture let go on the GUI thread); any other name is left to die with its context then,
// rather than calling GL without one.
template <void (*Delete)(GLuint), bool Shared = true> class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint name) : name_(name), group_(Shared && name ? detail::currentDeviceShareGroup() : nullptr)
    {
    }
    GlHandle(GlHandle &&other) noexcept
        : name_(std::exchange(other.name_, 0)), group_(std::exchange(other.group_, nullptr))
    {
    }
    GlHandle &operator=(GlHandle &&other) noexcept
    {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
            group_ = std::exchange(other.group_, nullptr);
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
        else if (name_ && group_)
            detail::deleteInDeviceShareGroup(Delete, name_);
        name_ = 0;
        group_ = nullptr;
    }

private:
    GLuint name_ = 0;
    // The device's share group when the name was made in one of its contexts.
    const void *group_ = nullptr;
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
// Framebuffers and vertex arrays belong to the one context that made them.
using FramebufferName = GlHandle<detail::deleteFramebuffer, false>;
using VertexArrayName = GlHandle<detail::deleteVertexArray, false>;
using SamplerName = GlHandle<detail::deleteSampler>;
using ShaderName = GlHandle<detail::deleteShader>;
using ProgramName = GlHandle<detail::deleteProgram>;

} // namespace platform::gpu
