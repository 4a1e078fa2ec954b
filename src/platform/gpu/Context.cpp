#include "Context.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <QOpenGLContext>

namespace platform::gpu {

bool hasCurrentContext()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT || QOpenGLContext::currentContext() != nullptr;
}

} // namespace platform::gpu
