/*
 * Drives a render delegate one frame at a time at moments its caller picks. step() sets the
 * delegate's time, then renders through the shared frame routine when there is a GPU context, or
 * calls the delegate directly when there is none. m_mutex guards the view's settings and step
 * count and is released before the delegate is called, so the delegate may query the view during a
 * frame.
 */
#include "SVSteppedStageView.h"

#include "engine/SVEngineLogs.h"
#include "engine/SVEngineRenderProtocol.h"

SVSteppedStageView::SVSteppedStageView(std::shared_ptr<SVMetalContext> context) : m_context(std::move(context))
{
}

std::shared_ptr<SVEngineRenderProtocol> SVSteppedStageView::renderDelegate() const
{
    std::lock_guard lock(m_mutex);
    return m_renderDelegate.lock();
}

void SVSteppedStageView::setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate)
{
    std::lock_guard lock(m_mutex);
    m_renderDelegate = delegate;
}

bool SVSteppedStageView::isPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void SVSteppedStageView::setPaused(bool paused)
{
    std::lock_guard lock(m_mutex);
    m_paused = paused;
}

bool SVSteppedStageView::renderOnMainThread() const
{
    std::lock_guard lock(m_mutex);
    return m_renderOnMainThread;
}

void SVSteppedStageView::setRenderOnMainThread(bool renderOnMainThread)
{
    std::lock_guard lock(m_mutex);
    m_renderOnMainThread = renderOnMainThread;
}

QRectF SVSteppedStageView::bounds() const
{
    std::lock_guard lock(m_mutex);
    return QRectF(QPointF(0, 0), m_size);
}

bool SVSteppedStageView::step(const SVTime &systemTime)
{
    // Holds the delegate for the whole step, even if its owner lets go of it meanwhile.
    const auto delegate = renderDelegate();
    if (!delegate || isPaused())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Counted before rendering, so a failed frame counts too, while a paused step does not.
        ++m_steps;
    }
    delegate->setCurrentSystemTime(systemTime);
    if (m_context) {
        // renderWithMetal() returns nothing and skips silently, so an unchanged frame index is the
        // sign that no frame was presented.
        const int64_t before = frameIndex();
        renderWithMetal();
        if (frameIndex() == before)
            return false;
        detectDroppedFrames(systemTime);
        return true;
    }
    try {
        delegate->render();
    } catch (const std::exception &error) {
        SVEngineLogs::logRender().error(QStringLiteral("SVSteppedStageView.step(_:) - ") +
                                        QString::fromUtf8(error.what()));
        return false;
    }
    detectDroppedFrames(systemTime);
    return true;
}

int SVSteppedStageView::stepFrames(const SVTime &start, const SVTime &frameDuration, int frames)
{
    int done = 0;
    SVTime time = start;
    // Time moves on after a failed step as well: frame i is stepped at start + i * frameDuration,
    // whatever came before it.
    for (int i = 0; i < frames; ++i, time += frameDuration) {
        if (step(time))
            ++done;
    }
    return done;
}

void SVSteppedStageView::resize(const QSizeF &size)
{
    {
        std::lock_guard lock(m_mutex);
        m_size = size;
    }
    // Called after the lock is released, because sizing reads bounds(), which takes the same
    // non-recursive mutex.
    resizeDrawableNow();
}

int SVSteppedStageView::stepCount() const
{
    std::lock_guard lock(m_mutex);
    return m_steps;
}

platform::gpu::TexturePtr SVSteppedStageView::lastFrame() const
{
    return m_context ? m_layer->presentedTexture() : nullptr;
}
