#pragma once

#include "Context.h"

#include <memory>

namespace platform::gpu {

// A headless desktop GL 3.3 core context on EGL's surfaceless platform: it needs no display or window, so
// export and tests render anywhere (on Mesa's software rasteriser when there is no GPU). Draws go into
// framebuffer objects; there is no default framebuffer.
class EglContext final : public Context {
public:
    // Throws GpuError::noContext with the failing EGL step when no such context can be made. `shareWith`
    // makes the new context share textures, buffers and programs with an existing one (a loader thread's).
    // The new context lives on the display of `shareWith`, or on the surfaceless one.
    static std::unique_ptr<EglContext> create(const EglContext *shareWith = nullptr);
    // A context on an initialised EGL display of the window system (the one Qt draws windows with), so that
    // window contexts can share its objects. It is made current without a surface, as the others are.
    static std::unique_ptr<EglContext> createOnDisplay(void *display);
    ~EglContext() override;

    void makeCurrent() override;
    void doneCurrent() override;
    QString glVersion() const override { return version_; }
    QString renderer() const override { return renderer_; }
    int maxTextureSize() const override { return maxTextureSize_; }
    void *nativeDisplay() const { return display_; }
    void *nativeContext() const { return context_; }

    // Makes a context current on this thread for a scope and puts back whatever EGL context was current
    // before (another renderer's, or none), so that a helper can run its own passes inside a caller's work.
    // Both ends wait for the GPU (glFinish), so that each context sees what the other wrote into the
    // textures they share.
    class Scope {
    public:
        explicit Scope(EglContext &context);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        void *ownDisplay_;
        void *display_;
        void *context_;
        void *draw_;
        void *read_;
    };

private:
    EglContext() = default;
    static std::unique_ptr<EglContext> create(void *display, const EglContext *shareWith);

    void *display_ = nullptr;
    void *context_ = nullptr;
    QString version_;
    QString renderer_;
    int maxTextureSize_ = 0;
};

} // namespace platform::gpu
