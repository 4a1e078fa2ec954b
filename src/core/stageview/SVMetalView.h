#pragma once

#include "SVFrameDelayEstimate.h"
#include "gpustage/SVMetalViewMixin.h"

#include "platform/foundation/ThreadContext.h"

#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class SVDisplayLink;
class SVOffscreenMetalLayer;
namespace platform::gpu {
class CommandBuffer;
class Context;
class QtWindowContext;
} // namespace platform::gpu

// The window surface on which every on-screen stage frame is presented: a GL window (the program embeds
// it in its widgets with a window container) with its own context and the view's SVMetalContext. While
// it is shown and not paused, a display link ticks once per refresh: each tick sets the render delegate's
// system time and has one frame rendered, on the main thread (ticks that pile up before the main thread
// runs give one frame) or on the link's thread under the view's lock. A paused view renders only when it
// is exposed or asked for an update; an expose asks for an update, so that exposes arriving together give
// one frame, and until it comes the window keeps what it showed; once the exposes have stopped for
// settleDelay, one more frame follows (see exposeEvent). Where the platform gives windows no GL
// (the offscreen platform), the view draws its frames into textures of a headless context of the share
// group, on the same rhythm. Made and driven on the main thread.
//
// The link's thread calls the view's virtual functions, so it must be gone before any part of the view is:
// every class of the family stops the link first thing in its own destructor (stopDisplayLink(), which
// waits for the last tick), since by the time a base's destructor runs, the parts of the class derived
// from it are destroyed already.
class SVMetalView : public QWindow, public SVMetalViewMixin {
public:
    explicit SVMetalView(const QRectF &frame = QRectF(), QWindow *parent = nullptr);
    ~SVMetalView() override;

    bool isPaused() const override { return m_paused; }
    // Starts or stops the display link when the view is shown.
    void setPaused(bool paused) override;
    bool renderOnMainThread() const override { return m_renderOnMainThread; }
    // Takes effect at the next tick.
    void setRenderOnMainThread(bool renderOnMainThread) override { m_renderOnMainThread = renderOnMainThread; }
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override;
    // Held weakly.
    virtual void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate);
    SVMetalLayer *metalLayer() const override;
    bool framebufferOnly() const override { return m_framebufferOnly; }
    void setFramebufferOnly(bool framebufferOnly);
    std::shared_ptr<SVMetalContext> context() const override { return m_context; }
    QRectF bounds() const override;
    // The window's device pixel ratio while shown; 2.0 before.
    double contentScaleFactor() const override;

    // Stops the link when paused, starts it otherwise; nothing while the view is not shown.
    void setupDisplayLink();
    // One link however often it is called; the close of the view's top-level window stops it.
    void startDisplayLink();
    void stopDisplayLink();
    bool hasDisplayLink() const;
    // The running link (none when stopped), so that callers can tell one link from another.
    const SVDisplayLink *displayLink() const;
    // How many windows the view watches for their close: one at most, however often the link started.
    int windowCloseObserverCount() const { return m_closeObserved ? 1 : 0; }

    // A frame on the main thread, as an expose or update request asks for; nothing while the link renders
    // on its own thread.
    virtual void display();
    void withDevice(const std::function<void()> &work) override;

    // How long the frames of the ticks lately took from the tick's time until they were handed to the window
    // system (rendered and swapped), as they usually do; zero before the first.
    std::chrono::nanoseconds measuredPresentationDelay() const { return m_presentationDelay.current(); }
    // Whether enough of those frames have come to go by (SVFrameDelayEstimate::framesToLearn).
    bool hasMeasuredPresentationDelay() const { return m_presentationDelay.hasLearnt(); }

    // How long after the last expose the frame that replaces one the window system lost is asked for.
    static constexpr std::chrono::milliseconds settleDelay{100};
    // Whether that frame is still to come: its delay running, or its update not yet delivered.
    bool awaitsSettleFrame() const { return m_settleTimer->isActive() || m_settleFrameRequested; }

protected:
    // A view without a window surface, drawing with a headless device of the share group; none when it
    // cannot be made.
    SVMetalView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device, QWindow *parent);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeContext();
    void makeSettleTimer();
    void tick(const SVTime &time);
    void requestMainThreadFrame();
    // With the view's lock when frames are rendered off the main thread.
    void render();
    void renderFrame();
    // Waits for the frames not yet completed and tells didRenderFrame of them.
    void finishPendingFrames();
    void observeWindowClose();
    void movedToWindow(bool shown);

    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_renderOnMainThread{true};
    std::atomic<bool> m_framebufferOnly{true};
    std::atomic<bool> m_shown{false};
    mutable std::mutex m_mutex;
    std::weak_ptr<SVEngineRenderProtocol> m_renderDelegate;
    QSizeF m_bounds;

    std::shared_ptr<platform::gpu::Context> m_device;
    platform::gpu::QtWindowContext *m_windowDevice = nullptr;
    // A window layer, or an offscreen one where the platform gives windows no GL.
    std::unique_ptr<SVOffscreenMetalLayer> m_layer;
    std::shared_ptr<SVMetalContext> m_context;
    // One thread at a time on the GL context, in either rendering mode.
    std::recursive_mutex m_deviceMutex;
    // Frames whose completion the view has yet to tell didRenderFrame of.
    std::vector<std::shared_ptr<platform::gpu::CommandBuffer>> m_pendingFrames;

    mutable std::mutex m_linkMutex;
    std::unique_ptr<SVDisplayLink> m_displayLink;
    // Ticks carried to the main thread: set while a frame is queued there, so that ticks merge into it.
    std::atomic<bool> m_mainFrameQueued{false};
    // The time of the tick whose frame is still to be rendered (steady-clock nanoseconds; 0 for none), and the
    // usual delay of the frames so far (recorded by the thread that renders).
    std::atomic<int64_t> m_tickNanoseconds{0};
    SVFrameDelayEstimate m_presentationDelay;
    // Through which the link's thread hands those frames to the main thread; a child of the view, so that
    // frames still queued when the view goes are dropped with it.
    platform::ThreadContext *m_mainThread = nullptr;
    QPointer<QWindow> m_closeObserved;
    // Restarted by each expose; a child of the view.
    QTimer *m_settleTimer = nullptr;
    bool m_settleFrameRequested = false;
};
