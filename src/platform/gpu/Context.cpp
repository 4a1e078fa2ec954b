#include "Context.h"

#include "GpuError.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>

namespace platform::gpu {

bool isSoftwareRasteriser(const QString &name)
{
    for (const char *software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"}) {
        if (name.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool hasCurrentContext()
{
    // Qt's contexts exist only while the application does: GL objects still held by the process's caches
    // when it exits have no context to be deleted in.
    return eglGetCurrentContext() != EGL_NO_CONTEXT ||
           (QGuiApplication::instance() && QOpenGLContext::currentContext() != nullptr);
}

void requireDrawingFeatures(const QString &maker)
{
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))
        throw GpuError(GpuError::Code::noContext,
                       maker + QStringLiteral(": no clip control (OpenGL 4.5 or GL_ARB_clip_control)"));
}

} // namespace platform::gpu
