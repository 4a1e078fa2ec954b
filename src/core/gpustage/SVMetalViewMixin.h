#pragma once

#include "engine/SVTime.h"
#include "platform/gpu/Texture.h"

#include <QRectF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class SVEngineRenderProtocol;
class SVMetalContext;
class SVMetalLayer;

// What every stage view shares: the frame routine (next drawable, command buffer, the delegate's frame,
// present, commit), the drawable's sizing and the count of frames the display skipped. A view provides
// its state; the defaults below do the rest and may be replaced by views that render elsewhere.
class SVMetalViewMixin {
public:
    // Told of each presented frame's texture once its GPU work has completed.
    using DidRenderFrame = std::function<void(const platform::gpu::TexturePtr &texture)>;

    virtual ~SVMetalViewMixin();

    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool renderOnMainThread() const = 0;
    virtual void setRenderOnMainThread(bool renderOnMainThread) = 0;
    virtual std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const = 0;
    // None for a view without a surface.
    virtual SVMetalLayer *metalLayer() const { return nullptr; }
    virtual bool framebufferOnly() const { return true; }
    // The view's GPU state, through which its renderers draw; none for a view without a GPU context.
    virtual std::shared_ptr<SVMetalContext> context() const { return nullptr; }
    // In points, at the origin.
    virtual QRectF bounds() const = 0;
    virtual double contentScaleFactor() const = 0;

    // Frames presented by renderWithMetal().
    virtual int64_t frameIndex() const { return m_frameIndex.load(std::memory_order_relaxed); }
    virtual void setFrameIndex(int64_t index) { m_frameIndex.store(index, std::memory_order_relaxed); }
    // The display time of the previous tick, at timescale 60.
    virtual SVTime lastRenderTime() const;
    virtual void setLastRenderTime(const SVTime &time);
    virtual DidRenderFrame didRenderFrame() const;
    virtual void setDidRenderFrame(DidRenderFrame handler);

    // Sizes the drawable and the context from the bounds and tells the delegate. Without a context yet
    // (a view still being made) it runs on the main queue instead.
    virtual void resizeDrawable();
    // One frame into the layer's next drawable; a missing layer, drawable or context skips it silently.
    // Expects the view's GL context current.
    virtual void renderWithMetal();
    // With the tick's display time: the count of display frames since the previous tick goes to the
    // playback diagnostics as a duration, and skipped frames are logged once four frames are out.
    virtual void detectDroppedFrames(const SVTime &time);
    // Runs the work with the view's GL context current (as it is by default): renderers made or dropped
    // outside a frame make and free their GPU objects in it.
    virtual void withDevice(const std::function<void()> &work) { work(); }

protected:
    SVMetalViewMixin();

    // The class name that the routine's log lines begin with.
    virtual QString metalViewClassName() const { return QStringLiteral("SVMetalView"); }
    // Runs the work under the view's lock, which frames rendered off the main thread hold too.
    virtual void synchronized(const std::function<void()> &work);
    // Views whose ticks come at their owner's rate rather than the display's report durations only.
    virtual bool logsSkippedFrames() const { return true; }
    void resizeDrawableNow();

private:
    std::atomic<int64_t> m_frameIndex{0};
    mutable std::mutex m_stateMutex;
    SVTime m_lastRenderTime;
    bool m_hasTicked = false;
    DidRenderFrame m_didRenderFrame;
    std::recursive_mutex m_viewLock;
    // Resizes queued on the main queue find the view gone once this is released.
    std::shared_ptr<int> m_lifetime;
};
