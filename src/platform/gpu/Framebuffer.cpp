/*
 * Attaches one level of a texture to a framebuffer object and checks that the driver can draw
 * there. Construction leaves the caller's draw binding as it was, whereas bind() and clear()
 * change the bindings and the viewport and leave them so.
 */
#include "Framebuffer.h"

#include "GpuError.h"

namespace platform::gpu {

Framebuffer::Framebuffer(const Texture &target, int level) : width_(target.width(level)), height_(target.height(level))
{
    // A texture with 3 levels accepts 0 to 2.
    if (level < 0 || level >= target.levelCount())
        throw GpuError(GpuError::Code::framebufferIncomplete, QStringLiteral("no level %1 to draw into").arg(level));
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    name_ = FramebufferName(name);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.id(), level);
    // Read while the new framebuffer is bound, but judged only after the earlier binding is back,
    // so a throw leaves that intact.
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw GpuError(GpuError::Code::framebufferIncomplete,
                       QStringLiteral("framebuffer on level %1 of \"%2\" incomplete (0x%3)")
                           .arg(level)
                           .arg(target.label())
                           .arg(status, 0, 16));
}

void Framebuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, id());
    glViewport(0, 0, width_, height_);
}

void Framebuffer::clear(float red, float green, float blue, float alpha) const
{
    // Needed because glClear works on the bound draw framebuffer.
    bind();
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace platform::gpu
