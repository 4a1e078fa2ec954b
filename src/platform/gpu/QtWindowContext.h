#pragma once

#include "Context.h"

#include <QSurfaceFormat>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QSurface;

namespace platform::gpu {

// A window's GL 3.3 core context from Qt, in the interface the GPU layer draws with. Where Qt draws through
// EGL it joins the share group of the background contexts (see Device); elsewhere it shares only with Qt's
// global share context (when the program asked for one) and keeps its own objects.
// It may be made current on any thread, one thread at a time: whoever makes it current pulls it over.
class QtWindowContext final : public Context {
public:
    // 3.3 core with a swap interval of 1, so that buffer swaps wait for the display's refresh. The window
    // must carry this format before it is created.
    static QSurfaceFormat surfaceFormat();

    // On the GUI thread. Throws GpuError::noContext when the platform gives no such context. `surface` is
    // where frames go; until it has a native surface the context is made current on a small offscreen one.
    static std::unique_ptr<QtWindowContext> create(QSurface *surface);
    ~QtWindowContext() override;

    void makeCurrent() override;
    void doneCurrent() override;
    QString glVersion() const override { return version_; }
    QString renderer() const override { return renderer_; }
    int maxTextureSize() const override { return maxTextureSize_; }

    // Whether it is current on the calling thread.
    bool isCurrent() const;
    // Whether the window surface (not the offscreen stand-in) is what makeCurrent() draws on.
    bool drawsOnSurface() const;
    // The framebuffer of the window surface while the context is current on it.
    unsigned defaultFramebuffer() const;
    // Shows the frame drawn into the window surface; the context must be current on it.
    void swapBuffers();

private:
    QtWindowContext() = default;

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    QSurface *surface_ = nullptr;
    QString version_;
    QString renderer_;
    int maxTextureSize_ = 0;
};

} // namespace platform::gpu
