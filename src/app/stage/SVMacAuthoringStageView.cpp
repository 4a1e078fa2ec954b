#include "SVMacAuthoringStageView.h"

#include <QMenu>

SVMacAuthoringStageView::SVMacAuthoringStageView(const QRectF &frame) : SVMetalStageView(frame)
{
    setPaused(true);
}

SVMacAuthoringStageView::~SVMacAuthoringStageView()
{
    stopDisplayLink();
    endActiveGesture();
}

void SVMacAuthoringStageView::setNeedsDisplay()
{
    // Update requests merge into one frame at the window system's next opportunity.
    requestUpdate();
}

void SVMacAuthoringStageView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A window receives the second press of a double click twice: as a press and then as the
    // double-click event. Only the latter counts, or the press would start a drag that takes the
    // double click.
    if (event->type() == QEvent::MouseButtonPress && (event->flags() & Qt::MouseEventCreatedDoubleClick))
        return;
    if (m_activeGesture)
        return;
    if (event->button() == Qt::RightButton && showContextMenu(*event))
        return;
    const std::vector<SVMacGesture> gestures = m_gestureSource ? m_gestureSource() : std::vector<SVMacGesture>();
    for (const SVMacGesture &gesture : gestures) {
        if (!gesture.recognize || !gesture.recognize(*event))
            continue;
        m_activeGesture = gesture;
        m_activeGestureIsNative = false;
        beginUndoGesture();
        if (m_activeGesture->onBegan)
            m_activeGesture->onBegan(*event);
        return;
    }
    SVMetalStageView::mousePressEvent(event);
}

void SVMacAuthoringStageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void SVMacAuthoringStageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_activeGesture && !m_activeGestureIsNative && m_activeGesture->onChanged)
        m_activeGesture->onChanged(*event);
}

void SVMacAuthoringStageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_activeGestureIsNative)
        endGesture(*event);
}

void SVMacAuthoringStageView::endActiveGesture()
{
    if (!m_activeGesture)
        return;
    const QPointF nowhere(-1, -1);
    const QMouseEvent release(QEvent::MouseButtonRelease, nowhere, nowhere, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    endGesture(release);
}

void SVMacAuthoringStageView::endGesture(const QSinglePointEvent &event)
{
    if (!m_activeGesture)
        return;
    // Taken out first: the ending gesture may rebuild the stage and ask for gestures again.
    const SVMacGesture gesture = std::move(*m_activeGesture);
    m_activeGesture.reset();
    std::optional<platform::UndoGesture> undo = std::move(m_undoGesture);
    m_undoGesture.reset();
    if (gesture.onEnded)
        gesture.onEnded(event);
    // The step keeps the name the gesture gave it.
    if (undo)
        undo->commit();
}

void SVMacAuthoringStageView::beginUndoGesture()
{
    m_undoGesture.emplace(m_undoManagerSource ? m_undoManagerSource() : nullptr);
    m_undoGesture->begin();
}

bool SVMacAuthoringStageView::showContextMenu(const QMouseEvent &event)
{
    const std::vector<SVMacGesture> gestures = m_gestureSource ? m_gestureSource() : std::vector<SVMacGesture>();
    for (const SVMacGesture &gesture : gestures) {
        if (!gesture.contextMenu)
            continue;
        if (QMenu *menu = gesture.contextMenu(event)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event.globalPosition().toPoint());
            return true;
        }
    }
    return false;
}

void SVMacAuthoringStageView::keyPressEvent(QKeyEvent *event)
{
    if (m_activeGesture && m_activeGesture->onKeyDown) {
        event->accept();
        m_activeGesture->onKeyDown(*event);
        return;
    }
    if (m_keyHandler && m_keyHandler(*event)) {
        event->accept();
        return;
    }
    SVMetalStageView::keyPressEvent(event);
}

bool SVMacAuthoringStageView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && nativeGestureEvent(static_cast<QNativeGestureEvent *>(event)))
        return true;
    return SVMetalStageView::event(event);
}

bool SVMacAuthoringStageView::nativeGestureEvent(QNativeGestureEvent *event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        // A pinch whose end never came is cancelled by the next one.
        if (m_activeGesture && m_activeGestureIsNative) {
            if (m_activeGesture->onCancelled)
                m_activeGesture->onEnded = m_activeGesture->onCancelled;
            endGesture(*event);
        }
        return true;
    case Qt::EndNativeGesture:
        if (m_activeGesture && m_activeGestureIsNative)
            endGesture(*event);
        return true;
    case Qt::ZoomNativeGesture:
    case Qt::RotateNativeGesture:
        break;
    default:
        return false;
    }
    event->accept();
    if (m_activeGesture) {
        // A press in progress keeps the stage; only a pinch or rotation receives the steps.
        if (m_activeGestureIsNative && m_activeGesture->onChanged)
            m_activeGesture->onChanged(*event);
        return true;
    }
    const std::vector<SVMacGesture> gestures = m_gestureSource ? m_gestureSource() : std::vector<SVMacGesture>();
    for (const SVMacGesture &gesture : gestures) {
        if (!gesture.recognize || !gesture.recognize(*event))
            continue;
        m_activeGesture = gesture;
        m_activeGestureIsNative = true;
        beginUndoGesture();
        if (m_activeGesture->onBegan)
            m_activeGesture->onBegan(*event);
        // The first event already carries a step of the pinch.
        if (m_activeGesture && m_activeGesture->onChanged)
            m_activeGesture->onChanged(*event);
        return true;
    }
    return false;
}
