#include "QtWindowContext.h"

#include "Device.h"
#include "GpuError.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurface>
#include <QThread>

namespace platform::gpu {

QSurfaceFormat QtWindowContext::surfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    format.setAlphaBufferSize(8);
    return format;
}

std::unique_ptr<QtWindowContext> QtWindowContext::create(QSurface *surface)
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        throw GpuError(GpuError::Code::noContext, QStringLiteral("Qt: a window context is made on the GUI thread"));
    std::unique_ptr<QtWindowContext> result(new QtWindowContext);
    result->surface_ = surface;
    result->context_ = std::make_unique<QOpenGLContext>();
    result->context_->setFormat(surfaceFormat());
    // Windows join the background contexts' share group where the window system allows it.
    Device::useWindowSystemDisplay();
    if (QOpenGLContext *share = Device::windowShareContext()) {
        result->context_->setShareContext(share);
        result->deviceShareGroup_ = &Device::shared();
    } else if (QOpenGLContext *global = QOpenGLContext::globalShareContext())
        result->context_->setShareContext(global);
    if (!result->context_->create())
        throw GpuError(GpuError::Code::noContext, QStringLiteral("Qt: no OpenGL context on this platform"));
    const QSurfaceFormat made = result->context_->format();
    if (made.profile() != QSurfaceFormat::CoreProfile || made.version() < qMakePair(3, 3))
        throw GpuError(GpuError::Code::noContext, QStringLiteral("Qt: no OpenGL 3.3 core context on this platform"));
    result->offscreen_ = std::make_unique<QOffscreenSurface>();
    result->offscreen_->setFormat(made);
    result->offscreen_->create();

    result->makeCurrent();
    result->version_ = QString::fromLatin1(reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    result->renderer_ = QString::fromLatin1(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    result->maxTextureSize_ = limit;
    try {
        requireDrawingFeatures(QStringLiteral("Qt"));
    } catch (const GpuError &) {
        result->doneCurrent();
        throw;
    }
    result->doneCurrent();
    return result;
}

QtWindowContext::~QtWindowContext()
{
    if (context_) {
        // A context left without a thread is pulled back, so that it is deleted on the thread it lives in.
        if (!context_->thread())
            context_->moveToThread(QThread::currentThread());
        if (QOpenGLContext::currentContext() == context_.get())
            context_->doneCurrent();
    }
}

bool QtWindowContext::isCurrent() const
{
    return QOpenGLContext::currentContext() == context_.get();
}

bool QtWindowContext::drawsOnSurface() const
{
    return surface_ && surface_->surfaceHandle();
}

void QtWindowContext::makeCurrent()
{
    // Qt lets only the thread an object lives in make it current; a context that was let go (doneCurrent)
    // has no thread and may be pulled over by the next one.
    if (context_->thread() != QThread::currentThread()) {
        if (context_->thread())
            throw GpuError(GpuError::Code::noContext, QStringLiteral("Qt: the context is in use on another thread"));
        context_->moveToThread(QThread::currentThread());
    }
    QSurface *target = drawsOnSurface() ? surface_ : static_cast<QSurface *>(offscreen_.get());
    if (!target || !target->surfaceHandle() || !context_->makeCurrent(target))
        throw GpuError(GpuError::Code::noContext, QStringLiteral("Qt: the context cannot be made current"));
    detail::contextMadeCurrent(*this);
}

void QtWindowContext::doneCurrent()
{
    if (context_->thread() != QThread::currentThread())
        return;
    context_->doneCurrent();
    context_->moveToThread(nullptr);
    detail::contextLetGo();
}

unsigned QtWindowContext::defaultFramebuffer() const
{
    return context_->defaultFramebufferObject();
}

void QtWindowContext::swapBuffers()
{
    if (drawsOnSurface())
        context_->swapBuffers(surface_);
}

} // namespace platform::gpu
