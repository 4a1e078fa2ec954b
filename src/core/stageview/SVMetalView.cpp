#include "SVMetalView.h"

#include "SVDisplayLink.h"
#include "SVMetalWindowLayer.h"
#include "engine/SVEngineRenderProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/EglContext.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/QtWindowContext.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

SVMetalView::SVMetalView(const QRectF &frame, QWindow *parent)
    : QWindow(parent), m_bounds(frame.size()), m_mainThread(new platform::ThreadContext(this))
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(platform::gpu::QtWindowContext::surfaceFormat());
    if (frame.isValid())
        setGeometry(frame.toRect());
    try {
        auto device = platform::gpu::QtWindowContext::create(this);
        m_windowDevice = device.get();
        m_layer = std::make_unique<SVMetalWindowLayer>(*this, *device);
        m_device = std::move(device);
    } catch (const platform::gpu::GpuError &) {
        // A platform without window GL (the offscreen one) still runs the view's frames, into textures of
        // a headless context, so that engines driven by the view play on; nothing reaches the screen.
        try {
            m_device = platform::gpu::Device::shared().makeContext();
            m_layer = std::make_unique<SVOffscreenMetalLayer>();
        } catch (const platform::gpu::GpuError &) {
            // Without any GL context the view shows nothing and renders nothing, silently.
        }
    }
    makeContext();
    makeSettleTimer();
    connect(this, &QWindow::screenChanged, this, [this] { resizeDrawable(); });
}

SVMetalView::SVMetalView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device, QWindow *parent)
    : QWindow(parent), m_bounds(frame.size()), m_device(std::move(device)),
      m_mainThread(new platform::ThreadContext(this))
{
    makeContext();
    makeSettleTimer();
}

SVMetalView::~SVMetalView()
{
    stopDisplayLink();
    if (m_closeObserved)
        m_closeObserved->removeEventFilter(this);
    // The GL objects go while their context is current.
    withDevice([this] {
        finishPendingFrames();
        if (m_layer)
            m_layer->releaseTextures();
        m_context.reset();
    });
    m_layer.reset();
    m_device.reset();
}

void SVMetalView::makeSettleTimer()
{
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(settleDelay);
    connect(m_settleTimer, &QTimer::timeout, this, [this] {
        if (!isExposed())
            return;
        m_settleFrameRequested = true;
        requestUpdate();
    });
}

void SVMetalView::makeContext()
{
    if (!m_device)
        return;
    withDevice([this] { m_context = SVMetalContext::make(m_device, platform::gpu::PixelFormat::bgra8); });
}

// ---- properties ----

void SVMetalView::setPaused(bool paused)
{
    m_paused = paused;
    setupDisplayLink();
}

std::shared_ptr<SVEngineRenderProtocol> SVMetalView::renderDelegate() const
{
    std::lock_guard lock(m_mutex);
    return m_renderDelegate.lock();
}

void SVMetalView::setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate)
{
    std::lock_guard lock(m_mutex);
    m_renderDelegate = delegate;
}

SVMetalLayer *SVMetalView::metalLayer() const
{
    return m_layer.get();
}

void SVMetalView::setFramebufferOnly(bool framebufferOnly)
{
    m_framebufferOnly = framebufferOnly;
    if (m_layer)
        m_layer->setFramebufferOnly(framebufferOnly);
}

QRectF SVMetalView::bounds() const
{
    std::lock_guard lock(m_mutex);
    return QRectF(QPointF(0, 0), m_bounds);
}

double SVMetalView::contentScaleFactor() const
{
    return m_shown && screen() ? devicePixelRatio() : 2.0;
}

// ---- the display link ----

void SVMetalView::setupDisplayLink()
{
    if (!m_shown)
        return;
    if (m_paused)
        stopDisplayLink();
    else
        startDisplayLink();
}

void SVMetalView::startDisplayLink()
{
    {
        std::lock_guard lock(m_linkMutex);
        if (m_displayLink)
            return;
        const double refreshRate = screen() ? screen()->refreshRate() : 60.0;
        m_displayLink = std::make_unique<SVDisplayLink>(refreshRate, [this](const SVTime &time) { tick(time); });
    }
    observeWindowClose();
}

void SVMetalView::stopDisplayLink()
{
    std::unique_ptr<SVDisplayLink> link;
    {
        std::lock_guard lock(m_linkMutex);
        link = std::move(m_displayLink);
    }
    // Outside the lock: the last tick may still be rendering.
    if (!link)
        return;
    link->stop();
    withDevice([this] { finishPendingFrames(); });
}

bool SVMetalView::hasDisplayLink() const
{
    std::lock_guard lock(m_linkMutex);
    return m_displayLink != nullptr;
}

const SVDisplayLink *SVMetalView::displayLink() const
{
    std::lock_guard lock(m_linkMutex);
    return m_displayLink.get();
}

void SVMetalView::observeWindowClose()
{
    QWindow *top = this;
    while (top->parent())
        top = top->parent();
    // One observer per view, moved along when the view lands in another window; never one per start.
    if (m_closeObserved == top)
        return;
    if (m_closeObserved)
        m_closeObserved->removeEventFilter(this);
    top->installEventFilter(this);
    m_closeObserved = top;
}

void SVMetalView::tick(const SVTime &time)
{
    if (const auto delegate = renderDelegate())
        delegate->setCurrentSystemTime(time);
    // The display link's times are readings of the steady clock.
    m_tickNanoseconds = std::llround(time.seconds() * 1e9);
    if (m_renderOnMainThread)
        requestMainThreadFrame();
    else
        render();
    detectDroppedFrames(time);
}

void SVMetalView::requestMainThreadFrame()
{
    // The main-thread path exists whenever a tick asks for it, so that turning renderOnMainThread on
    // while the link runs moves the frames over instead of losing them.
    if (m_mainFrameQueued.exchange(true))
        return;
    m_mainThread->post([this] {
        m_mainFrameQueued = false;
        if (hasDisplayLink())
            render();
    });
}

// ---- frames ----

void SVMetalView::display()
{
    if (!m_paused && !m_renderOnMainThread)
        return;
    render();
}

void SVMetalView::render()
{
    if (m_renderOnMainThread)
        renderFrame();
    else
        synchronized([this] { renderFrame(); });
}

void SVMetalView::renderFrame()
{
    // Only a tick's frame tells how late frames come: others (exposes, a paused view) have no tick time.
    const int64_t tick = m_tickNanoseconds.exchange(0);
    withDevice([this] {
        renderWithMetal();
        if (!m_context)
            return;
        const auto buffer = m_context->commandBuffer();
        if (buffer && buffer->status() != platform::gpu::CommandBuffer::Status::notCommitted &&
            std::find(m_pendingFrames.begin(), m_pendingFrames.end(), buffer) == m_pendingFrames.end())
            m_pendingFrames.push_back(buffer);
        // A running link looks again at its next tick; without one no tick follows, so the frame's end
        // is awaited here.
        if (hasDisplayLink())
            std::erase_if(m_pendingFrames, [](const auto &pending) { return pending->poll(); });
        else
            finishPendingFrames();
    });
    if (tick == 0)
        return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    m_presentationDelay.record(std::chrono::nanoseconds(now - tick));
}

void SVMetalView::finishPendingFrames()
{
    for (const auto &pending : m_pendingFrames)
        pending->waitUntilCompleted();
    m_pendingFrames.clear();
}

void SVMetalView::withDevice(const std::function<void()> &work)
{
    std::lock_guard lock(m_deviceMutex);
    if (!m_device) {
        work();
        return;
    }
    try {
        if (auto *headless = dynamic_cast<platform::gpu::EglContext *>(m_device.get())) {
            const platform::gpu::EglContext::Scope scope(*headless);
            work();
            return;
        }
        // Already current on this thread: the outer call releases it.
        if (m_windowDevice && m_windowDevice->isCurrent()) {
            work();
            return;
        }
        const platform::gpu::CurrentContext current(*m_device);
        work();
    } catch (const platform::gpu::GpuError &) {
        // A context that cannot be made current skips the work, as a missing device does.
    }
}

// ---- window events ----

void SVMetalView::movedToWindow(bool shown)
{
    m_shown = shown;
    if (shown) {
        resizeDrawable();
        setupDisplayLink();
    } else {
        stopDisplayLink();
    }
}

bool SVMetalView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        movedToWindow(true);
        break;
    case QEvent::Hide:
        movedToWindow(false);
        break;
    case QEvent::UpdateRequest:
        m_settleFrameRequested = false;
        display();
        break;
    case QEvent::PlatformSurface:
        // The link's thread must be gone before the surface it draws on.
        if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            stopDisplayLink();
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

bool SVMetalView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_closeObserved && event->type() == QEvent::Close)
        stopDisplayLink();
    return QWindow::eventFilter(watched, event);
}

void SVMetalView::exposeEvent(QExposeEvent *event)
{
    QWindow::exposeEvent(event);
    // The frame comes with the next update request: the exposes of one layout pass (a window shown, its
    // panes sized one after another) merge into one frame instead of one each, drawn in the handler.
    if (!isExposed())
        return;
    requestUpdate();
    // A frame presented while the window system is still placing a window just shown can be lost: drawn
    // and swapped, yet the screen keeps the window's empty background until the next one. That was seen
    // with the software rasteriser on a loaded X server, where a stage whose pictures had all arrived
    // before it was shown then stayed black. One more frame once the exposes have settled replaces it.
    m_settleTimer->start();
}

void SVMetalView::resizeEvent(QResizeEvent *event)
{
    QWindow::resizeEvent(event);
    {
        std::lock_guard lock(m_mutex);
        m_bounds = QSizeF(event->size());
    }
    resizeDrawable();
}
