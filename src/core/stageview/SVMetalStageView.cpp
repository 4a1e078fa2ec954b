/*
 * Passes mouse presses to the click handler and stops the display link before that handler is
 * destroyed.
 */
#include "SVMetalStageView.h"

SVMetalStageView::SVMetalStageView(const QRectF &frame, QWindow *parent) : SVMetalView(frame, parent)
{
}

SVMetalStageView::SVMetalStageView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device, QWindow *parent)
    : SVMetalView(frame, std::move(device), parent)
{
}

SVMetalStageView::~SVMetalStageView()
{
    stopDisplayLink();
}

void SVMetalStageView::mousePressEvent(QMouseEvent *event)
{
    if (m_didClickHandler)
        m_didClickHandler(*event);
    // Accepted even when no handler is set.
    event->accept();
}
