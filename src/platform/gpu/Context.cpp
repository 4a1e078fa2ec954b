#include "Context.h"

#include "Device.h"
#include "GpuError.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::gpu {

bool isSoftwareRasteriser(const QString &name)
{
    for (const char *software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"}) {
        if (name.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

// Qt's contexts exist only while the application does: GL objects still held by the process's caches when it
// exits have no context to be deleted in.
const QOpenGLContext *currentQtContext()
{
    return QGuiApplication::instance() ? QOpenGLContext::currentContext() : nullptr;
}

} // namespace

bool hasCurrentContext()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT || currentQtContext() != nullptr;
}

namespace detail {

namespace {

// What this thread made current last, with the raw contexts current then: when another context was made
// current since (by Qt, or by restoring a context behind the GPU layer's back) they differ from these.
struct NotedContext {
    const void *shareGroup = nullptr;
    EGLContext egl = EGL_NO_CONTEXT;
    const QOpenGLContext *qt = nullptr;
};
thread_local NotedContext noted;

struct Orphans {
    std::mutex mutex; // guards the list and the count; held only to change them
    std::vector<std::pair<void (*)(unsigned), unsigned>> names;
    std::size_t inDeletion = 0;    // taken from the list by a deletion under way
    std::atomic<bool> any = false; // names listed or being deleted
    std::mutex deleting;           // held through a deletion: one at a time
};

Orphans &orphans()
{
    static Orphans *kept = new Orphans; // never destroyed: names may be let go while the process exits
    return *kept;
}

// How many of the group's names this thread has deleted.
thread_local std::size_t deletedHere = 0;

// With one of the device's contexts current. A context made current elsewhere meanwhile waits for a deletion
// under way, so that it finds the names gone, not on their way; names let go meanwhile wait only for the
// list, not for the driver freeing the earlier ones (a photo texture of tens of megabytes takes milliseconds).
void runDeviceShareGroupDeletions()
{
    Orphans &left = orphans();
    if (!left.any.load(std::memory_order_relaxed))
        return;
    const std::lock_guard deletion(left.deleting);
    std::vector<std::pair<void (*)(unsigned), unsigned>> names;
    {
        const std::lock_guard lock(left.mutex);
        names.swap(left.names);
        left.inDeletion = names.size();
    }
    for (const auto &[remove, name] : names)
        remove(name);
    deletedHere += names.size();
    const std::lock_guard lock(left.mutex);
    left.inDeletion = 0;
    left.any = !left.names.empty();
}

bool applicationRuns()
{
    return QCoreApplication::instance() && !QCoreApplication::closingDown();
}

// Deletes the names left for the device's group soon after they were left, on a thread of its own with a
// context of the group, so that no thread that draws waits while the driver frees them (a closed show's
// photo textures: tens of megabytes). While it takes them, the group's contexts made current on other
// threads leave them to it: the thread that let a picture go is mostly the one that draws next, a moment
// later. Woken only while the application runs; the names left as it ends, or where no context can be made
// here, wait for the next of the group's contexts made current.
class Reaper {
public:
    static Reaper &shared()
    {
        static Reaper *kept = new Reaper; // never destroyed: its thread may still wait as the process exits
        return *kept;
    }
    // Whether a context made current on this thread leaves the group's deletions to the reaper.
    static bool takesDeletionsFromThisThread()
    {
        return ready_.load(std::memory_order_acquire) && !onReaper_ && applicationRuns();
    }
    void wake()
    {
        {
            const std::lock_guard lock(mutex_);
            pending_ = true;
        }
        woken_.notify_one();
    }

private:
    Reaper()
    {
        // The application's end waits for a deletion under way and stops the thread's work, before the
        // device and the driver go.
        qAddPostRoutine([] { Reaper::shared().stop(); });
        std::thread([this] { run(); }).detach();
    }
    void stop()
    {
        const std::lock_guard work(working_);
        stopped_ = true;
        ready_ = false;
    }
    void run()
    {
        // Kept by the reaper, which is never destroyed: a context let go here as the application ends would
        // race the driver's own end.
        onReaper_ = true;
        try {
            context_ = Device::shared().makeContext();
        } catch (const GpuError &) {
            return;
        }
        {
            const std::lock_guard work(working_);
            if (!stopped_)
                ready_ = true;
        }
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                woken_.wait(lock, [this] { return pending_; });
                pending_ = false;
            }
            const std::lock_guard work(working_);
            if (stopped_)
                return;
            // Made current, the context deletes what is left for the group.
            context_->makeCurrent();
            context_->doneCurrent();
        }
    }
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
    std::mutex working_;
    bool stopped_ = false;
    std::unique_ptr<EglContext> context_;
    static inline std::atomic<bool> ready_ = false; // its context is made and it has not stopped
    static inline thread_local bool onReaper_ = false;
};

} // namespace

void contextMadeCurrent(const Context &context)
{
    noted = NotedContext{context.deviceShareGroup(), eglGetCurrentContext(), currentQtContext()};
    if (!noted.shareGroup)
        return;
    if (!Reaper::takesDeletionsFromThisThread())
        runDeviceShareGroupDeletions();
    else if (orphans().any.load(std::memory_order_relaxed)) {
        // Left while no one could wake the reaper (before the application ran).
        Reaper::shared().wake();
    }
}

void contextLetGo()
{
    noted = NotedContext{};
}

const void *currentDeviceShareGroup()
{
    if (!noted.shareGroup || noted.egl != eglGetCurrentContext() || noted.qt != currentQtContext())
        return nullptr;
    return noted.shareGroup;
}

void deleteInDeviceShareGroup(void (*remove)(unsigned), unsigned name)
{
    Orphans &left = orphans();
    {
        const std::lock_guard lock(left.mutex);
        left.names.emplace_back(remove, name);
        left.any = true;
    }
    if (applicationRuns())
        Reaper::shared().wake();
}

std::size_t namesOfTheDeviceShareGroupDeletedOnThisThread()
{
    return deletedHere;
}

std::size_t namesLeftForDeviceShareGroup()
{
    Orphans &left = orphans();
    const std::lock_guard lock(left.mutex);
    return left.names.size() + left.inDeletion;
}

} // namespace detail

void requireDrawingFeatures(const QString &maker)
{
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))
        throw GpuError(GpuError::Code::noContext,
                       maker + QStringLiteral(": no clip control (OpenGL 4.5 or GL_ARB_clip_control)"));
}

} // namespace platform::gpu
