#include "Context.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>

namespace platform::gpu {

bool hasCurrentContext()
{
    // Qt's contexts exist only while the application does: GL objects still held by the process's caches
    // when it exits have no context to be deleted in.
    return eglGetCurrentContext() != EGL_NO_CONTEXT ||
           (QGuiApplication::instance() && QOpenGLContext::currentContext() != nullptr);
}

} // namespace platform::gpu
