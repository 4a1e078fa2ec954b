#pragma once

// A stage view for tests and benchmarks that draws on a headless GL context: it owns an SVMetalContext on
// that context and a destination texture of the drawable's size, and gives each frame a command buffer of
// its own, as a display's stage view does for each tick. The context must be current on the calling thread
// for as long as the view lives.

#include "engine/SVEngineRenderProtocol.h"
#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalViewMixin.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Context.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <chrono>
#include <memory>

class GpuStageView : public SVStageViewProtocol, public SVMetalViewMixin {
public:
    // A view (and drawable) of `size` pixels, at a content scale of 1.
    GpuStageView(std::shared_ptr<platform::gpu::Context> device, QSize size)
        : m_context(SVMetalContext::make(std::move(device)))
    {
        m_context->setViewSize(QSizeF(size));
        m_context->setDrawableSize(QSizeF(size));
        m_context->setContentScaleFactor(1.0f);
        m_destination = m_context->createTexture(QSizeF(size));
        if (m_destination)
            m_destination->setLabel(QStringLiteral("drawable"));
    }

    std::shared_ptr<SVMetalContext> context() const override { return m_context; }
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return m_renderDelegate.lock(); }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override
    {
        m_renderDelegate = delegate;
    }
    bool isPaused() const override { return m_paused; }
    void setPaused(bool paused) override { m_paused = paused; }
    bool renderOnMainThread() const override { return m_renderOnMainThread; }
    void setRenderOnMainThread(bool renderOnMainThread) override { m_renderOnMainThread = renderOnMainThread; }
    QRectF bounds() const override { return QRectF(QPointF(), m_context->viewSize()); }
    double contentScaleFactor() const override { return 1.0; }
    // How long after its tick a frame is taken to reach the screen: none unless a test sets it.
    std::chrono::nanoseconds presentationDelay() const override { return m_presentationDelay; }
    void setPresentationDelay(std::chrono::nanoseconds delay) { m_presentationDelay = delay; }

    const platform::gpu::TexturePtr &destination() const { return m_destination; }

    // Hands the context a new command buffer and the destination texture, as a tick does before it asks
    // for the frame.
    void beginFrame()
    {
        m_context->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame")));
        m_context->setDestinationTexture(m_destination);
    }
    // Commits the frame's command buffer and waits for the GPU to finish it.
    void endFrame()
    {
        if (const auto buffer = m_context->commandBuffer())
            buffer->waitUntilCompleted();
    }
    // One frame of the render delegate at the time; false without a delegate.
    bool frame(const SVTime &systemTime)
    {
        const auto delegate = renderDelegate();
        if (!delegate)
            return false;
        beginFrame();
        delegate->setCurrentSystemTime(systemTime);
        delegate->render();
        endFrame();
        return true;
    }
    // The drawable as drawn so far. Row 0 is the top of the view, as windows and readbacks show it.
    QImage image() const { return m_destination->readImage(); }

private:
    std::shared_ptr<SVMetalContext> m_context;
    platform::gpu::TexturePtr m_destination;
    std::weak_ptr<SVEngineRenderProtocol> m_renderDelegate;
    std::chrono::nanoseconds m_presentationDelay{0};
    bool m_paused = false;
    bool m_renderOnMainThread = true;
};
