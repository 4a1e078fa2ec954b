/*
 * Makes OpenGL 3.3 core contexts that need no surface and switches them on the calling thread.
 * Both public factories settle the display and hand it to the private create(), which makes the
 * new context current just long enough to read its strings and limits. makeCurrent() and
 * doneCurrent() keep the per-thread note in Context.cpp up to date, while Scope puts an earlier
 * context back with plain EGL calls.
 */
#include "EglContext.h"

#include "GpuError.h"

#include <optional>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace platform::gpu {

namespace {

// eglGetError() reports the thread's latest EGL call and resets the code, so this belongs right
// behind the failing step. A code of 0x3009 from makeCurrent() reads "EGL: eglMakeCurrent failed
// (0x3009)".
[[noreturn]] void fail(const char *step)
{
    throw GpuError(GpuError::Code::noContext,
                   QStringLiteral("EGL: %1 failed (0x%2)").arg(QLatin1String(step)).arg(eglGetError(), 0, 16));
}

// The surfaceless display, initialised once; EGL counts no references, so it stays up for the process.
EGLDisplay surfacelessDisplay()
{
    // A failure is kept as well: once this has yielded EGL_NO_DISPLAY, later calls get the same
    // answer without another try.
    static const EGLDisplay display = [] {
        const char *extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!extensions || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            return EGL_NO_DISPLAY;
        // The client extension, not EGL 1.5's entry: libepoxy resolves core entries only against a display.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
            return EGL_NO_DISPLAY;
        EGLDisplay made = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (made == EGL_NO_DISPLAY)
            return EGL_NO_DISPLAY;
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(made, &major, &minor))
            return EGL_NO_DISPLAY;
        return made;
    }();
    return display;
}

} // namespace

std::unique_ptr<EglContext> EglContext::create(const EglContext *shareWith)
{
    // EGL shares objects only between contexts of one display, so the new context takes over its
    // partner's.
    if (shareWith)
        return create(shareWith->display_, shareWith);
    const EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        throw GpuError(GpuError::Code::noContext,
                       QStringLiteral("EGL: no surfaceless platform display (EGL_MESA_platform_surfaceless)"));
    return create(display, nullptr);
}

std::unique_ptr<EglContext> EglContext::createOnDisplay(void *display)
{
    if (static_cast<EGLDisplay>(display) == EGL_NO_DISPLAY)
        throw GpuError(GpuError::Code::noContext, QStringLiteral("EGL: no window system display"));
    return create(display, nullptr);
}

std::unique_ptr<EglContext> EglContext::create(void *nativeDisplay, const EglContext *shareWith)
{
    const EGLDisplay display = static_cast<EGLDisplay>(nativeDisplay);
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context"))
        throw GpuError(GpuError::Code::noContext, QStringLiteral("EGL: no EGL_KHR_surfaceless_context"));
    // The bound API is per-thread state and starts as OpenGL ES, so it is set on whichever thread
    // creates the context.
    if (!eglBindAPI(EGL_OPENGL_API))
        fail("eglBindAPI(EGL_OPENGL_API)");

    // A surfaceless context draws only into framebuffer objects, so any colour config will do.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed with no match, hence the test of the count. The surface type of
    // 0 replaces EGL's default, which would demand window support.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context"))
            fail("eglChooseConfig");
        config = EGL_NO_CONFIG_KHR;
    }

    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLContext share = shareWith ? static_cast<EGLContext>(shareWith->context_) : EGL_NO_CONTEXT;
    const EGLContext context = eglCreateContext(display, config, share, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        fail("eglCreateContext (OpenGL 3.3 core)");

    // Owned from here on, so that any later throw destroys the context through the destructor.
    std::unique_ptr<EglContext> result(new EglContext);
    result->display_ = display;
    result->context_ = context;
    // Whatever context the caller has current stays current once we have asked the new one its limits.
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    const EGLContext previousContext = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    // The device's share group is not set yet at this point, so this switch deletes none of the
    // names left for that group.
    result->makeCurrent();
    result->version_ = QString::fromLatin1(reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    result->renderer_ = QString::fromLatin1(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    result->maxTextureSize_ = maxSize;
    // The error is held back until the caller's context is current again; thrown at once, it would
    // skip that step.
    std::optional<GpuError> missing;
    try {
        requireDrawingFeatures(QStringLiteral("EGL"));
    } catch (const GpuError &error) {
        missing = error;
    }
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    else
        result->doneCurrent();
    if (missing)
        throw *missing;
    return result;
}

EglContext::~EglContext()
{
    // EGL puts off destroying a context that is still current, so it is released first when this
    // thread has it.
    if (context_) {
        if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, static_cast<EGLContext>(context_));
    }
}

void EglContext::makeCurrent()
{
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)))
        fail("eglMakeCurrent");
    // Told only after the switch has succeeded, because it may delete left names, which needs this
    // context current.
    detail::contextMadeCurrent(*this);
}

void EglContext::doneCurrent()
{
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    detail::contextLetGo();
}

EglContext::Scope::Scope(EglContext &context)
    : ownDisplay_(context.display_), display_(eglGetCurrentDisplay()), context_(eglGetCurrentContext()),
      draw_(eglGetCurrentSurface(EGL_DRAW)), read_(eglGetCurrentSurface(EGL_READ))
{
    // GL calls need a current context, so there is nothing to wait for without one.
    if (context_ != EGL_NO_CONTEXT)
        glFinish();
    context.makeCurrent();
}

EglContext::Scope::~Scope()
{
    // Must come before the switch, while the borrowed context is still current.
    glFinish();
    // Without an earlier context display_ is EGL_NO_DISPLAY, which cannot be used for a release;
    // ownDisplay_ is kept for that case. Scopes that nest on a thread have to end in reverse
    // order.
    if (context_ != EGL_NO_CONTEXT)
        eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(draw_),
                       static_cast<EGLSurface>(read_), static_cast<EGLContext>(context_));
    else
        eglMakeCurrent(static_cast<EGLDisplay>(ownDisplay_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

} // namespace platform::gpu
