/*
 * Hides the cursor over the stage during full-screen playback by pushing blank entries on the
 * application's override cursor stack. Entering and each move push one more, and m_hideCount
 * remembers how many this view has to take off again.
 */
#include "SVMacPlaybackStageView.h"

#include "SVFullscreenPlaybackWindow.h"

#include <QGuiApplication>

SVMacPlaybackStageView::SVMacPlaybackStageView(const QRectF &frame, QWindow *parent) : SVMetalStageView(frame, parent)
{
}

SVMacPlaybackStageView::~SVMacPlaybackStageView()
{
    showCursor();
}

bool SVMacPlaybackStageView::shouldHideCursor() const
{
    return SVFullscreenPlaybackWindow::shared() != nullptr;
}

void SVMacPlaybackStageView::hideCursor()
{
    if (!shouldHideCursor())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    ++m_hideCount;
}

void SVMacPlaybackStageView::showCursor()
{
    // After one enter and three moves the count is 4, so four entries are popped; at 0 the stack
    // is not touched.
    for (; m_hideCount > 0; --m_hideCount)
        QGuiApplication::restoreOverrideCursor();
}

bool SVMacPlaybackStageView::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool handled = SVMetalStageView::event(event);
    if (type == QEvent::Enter)
        hideCursor();
    else if (type == QEvent::Leave || type == QEvent::Hide || type == QEvent::ParentChange)
        // A stage taken out of the full-screen window, or hidden with it, gives the cursor back as leaving does.
        showCursor();
    return handled;
}

void SVMacPlaybackStageView::mouseMoveEvent(QMouseEvent *event)
{
    SVMetalStageView::mouseMoveEvent(event);
    hideCursor();
}
