/*
 * Drives the render delegate one frame at a time on the caller's thread. The mutex guards only the
 * fields and is released before the delegate is called, so the delegate may ask this view for its
 * state while it renders.
 */
#include "SVSteppedStageView.h"

#include "engine/SVEngineLogs.h"
#include "engine/SVEngineRenderProtocol.h"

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

bool SVSteppedStageView::step(const SVTime &systemTime)
{
    // The shared pointer keeps the delegate alive through the whole step, even if its owner lets
    // go meanwhile.
    const auto delegate = renderDelegate();
    if (!delegate || isPaused())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Counted before rendering, so stepCount() includes frames that fail, unlike the result of
        // stepFrames().
        ++m_steps;
    }
    delegate->setCurrentSystemTime(systemTime);
    try {
        delegate->render();
    } catch (const std::exception &error) {
        SVEngineLogs::logRender().error(QStringLiteral("SVSteppedStageView.step(_:) - ") +
                                        QString::fromUtf8(error.what()));
        return false;
    }
    // Reached only by rendered frames: if the frame at tick 11 fails between 10 and 12, the next
    // report is 2/60 s.
    detectDroppedFrames(systemTime);
    return true;
}

int SVSteppedStageView::stepFrames(const SVTime &start, const SVTime &frameDuration, int frames)
{
    int done = 0;
    SVTime time = start;
    // Time moves on after a failed step too, so later frames keep their places.
    for (int i = 0; i < frames; ++i, time += frameDuration) {
        if (step(time))
            ++done;
    }
    return done;
}

void SVSteppedStageView::resize(const QSizeF &size)
{
    if (const auto delegate = renderDelegate())
        delegate->resize(size);
}

int SVSteppedStageView::stepCount() const
{
    std::lock_guard lock(m_mutex);
    return m_steps;
}
