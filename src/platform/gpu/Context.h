#pragma once

#include <QString>

namespace platform::gpu {

// Whether a driver of this GL_RENDERER draws on the CPU (Mesa's llvmpipe or softpipe, or another software
// rasteriser).
bool isSoftwareRasteriser(const QString &renderer);

// A GL 3.3 core context that the GPU layer draws with. The headless one comes from EGL; a window's context
// comes from Qt and is wrapped in the same interface, so every pass runs on either.
class Context {
public:
    virtual ~Context() = default;

    // Throws GpuError::noContext when the context cannot be made current on this thread.
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;

    // GL_VERSION and GL_RENDERER as the driver reports them.
    virtual QString glVersion() const = 0;
    virtual QString renderer() const = 0;
    // Whether the driver draws on the CPU (Mesa's llvmpipe or softpipe, or another software rasteriser by
    // its GL_RENDERER): there every full-frame pass costs CPU time taken from the rest of the frame.
    bool isSoftwareRasteriser() const { return platform::gpu::isSoftwareRasteriser(renderer()); }
    // The driver's GL_MAX_TEXTURE_SIZE: the largest width or height of one texture.
    virtual int maxTextureSize() const = 0;

    // The process's share group (see Device) when this context belongs to it, else nullptr. That group
    // lives as long as the process, so objects kept for it outlive every context that made them.
    const void *deviceShareGroup() const { return deviceShareGroup_; }

protected:
    friend class Device;
    const void *deviceShareGroup_ = nullptr;
};

// Whether any GL context (our EGL ones or a Qt window's) is current on this thread.
bool hasCurrentContext();

namespace detail {
// Told by the contexts as they are made current on this thread and let go again, so that the GPU layer knows
// which share group the names it makes belong to. A context of the device's group made current deletes the
// names left for the group, unless the GPU layer's own thread takes them (while the application runs).
void contextMadeCurrent(const Context &context);
void contextLetGo();
// The device's share group when the context current on this thread is one of it, as the last context made
// current here (still current) says; else nullptr.
const void *currentDeviceShareGroup();
// Leaves a name of the device's share group, whose owner went where no context was current, to be deleted
// with `remove` soon on a thread of the GPU layer's own (while the application runs), or else in the next of
// the group's contexts made current.
void deleteInDeviceShareGroup(void (*remove)(unsigned), unsigned name);
// How many such names wait for their deletion, and how many this thread has deleted.
std::size_t namesLeftForDeviceShareGroup();
std::size_t namesOfTheDeviceShareGroupDeletedOnThisThread();
} // namespace detail

// Throws GpuError::noContext, naming `maker`, when the current context lacks what the GPU layer needs
// beyond GL 3.3 core: clip control (GL 4.5 or GL_ARB_clip_control), with which passes draw top row first.
void requireDrawingFeatures(const QString &maker);

// Makes a context current for a scope and releases it again at the end.
class CurrentContext {
public:
    explicit CurrentContext(Context &context) : context_(context) { context_.makeCurrent(); }
    ~CurrentContext() { context_.doneCurrent(); }
    CurrentContext(const CurrentContext &) = delete;
    CurrentContext &operator=(const CurrentContext &) = delete;

private:
    Context &context_;
};

} // namespace platform::gpu
